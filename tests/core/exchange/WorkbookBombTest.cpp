// Upload workbooks cost what they hold, never the size their cell references
// claim: each crafted archive is imported with veltora-cli, whose peak memory
// the kernel reports.
#include "ExchangeFixture.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace veltora;

namespace {

using Sheets = test::CraftedSheets;

// The sheets an upload spreadsheet must have, each holding `rows`, then
// `extra` more sheets holding the same.
Sheets uploadSheets(test::TestFolder& folder, const std::string& rows, int extra)
{
    Sheets sheets;
    for (const auto& table : exchange::ExchangeConfiguration::read(exchange::configurationWorkbook(folder.dir())).tables)
        if (table.exchanged)
            sheets.emplace_back(table.caption, rows);
    for (int i = 0; i < extra; ++i)
        sheets.emplace_back("Sheet" + std::to_string(sheets.size() + 1), rows);
    return sheets;
}

const char* const kFarCorner = R"(<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)";
const char* const kFarBelow = R"(<row r="1048576"><c r="B1048576" t="inlineStr"><is><t>91000002X</t></is></c></row>)";

} // namespace

TEST(WorkbookBomb, CostsWhatItHoldsNotTheSizeItClaims)
{
    struct Case {
        const char* name;
        std::string rows;
        int extraSheets;
        int status;
        const char* message;
    };
    const std::vector<Case> cases = {
        // The corner lies right of every configured column: nothing to import, nothing kept.
        {"300 sheets with a cell at XFD1048576", kFarCorner, 294, 0, "文件导入成功！"},
        {"an enterprise code far below the last record", kFarBelow, 0, 1, "第 1048576 行有数据，超出了允许的 100001 行"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ExchangeFolder office(1);
        test::addEnterprise(office.db(), "91000001X");
        const auto before = test::folderState(office);
        office.closeDb();
        test::TempDir scratch;
        const auto book = test::craftedWorkbook(uploadSheets(office, c.rows, c.extraSheets), {}, scratch.path());
        EXPECT_LT(book.size(), 100'000u) << "a small archive";
        test::writeZip(scratch.path() / "upload.zip", {{"20240101120000.xlsx", book}});

        const auto run = test::runCli(office.dir(), {"import", (scratch.path() / "upload.zip").string()});
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
#ifndef __SANITIZE_ADDRESS__ // AddressSanitizer's shadow memory and quarantine inflate the peak
        EXPECT_LT(run.peakKiB, 200 * 1024) << "reading a sheet costs what it holds";
#endif
        EXPECT_EQ(test::folderState(office), before);
    }
}
