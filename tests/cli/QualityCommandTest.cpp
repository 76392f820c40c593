// veltora-cli quality: the findings file, the exit status and the scope.
#include "support/CliRun.h"
#include "core/records/RecordSamples.h"
#include "db/Database.h"
#include "records/Enterprise.h"
#include "sheets/XlsxReader.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace veltora;
namespace fs = std::filesystem;

namespace {

// The byte-order mark is kept as its own literal, which ends the \x escape there. The header line
// ends with CRLF, as every line of the file does.
constexpr const char* kHeader = "\xEF\xBB\xBF"
                                "规则,规则名称,级别,表,记录,企业代码,库区编码,仓房或油罐编码,字段,字段名称,说明\r\n";

// An enterprise of 金水区 whose legal representative is missing: one error.
void storeEnterpriseWithAnError(test::TestFolder& folder)
{
    records::Enterprise e = test::validEnterprise();
    e.fddbr.clear();
    records::saveEnterprise(folder.db(), e);
    folder.closeDb();
}

} // namespace

TEST(CliQuality, FindingsFileAndExitStatus)
{
    // `clean` has no enterprise, and so no findings.
    test::TestFolder clean, faulty;
    storeEnterpriseWithAnError(faulty);
    clean.closeDb();
    test::TempDir out;
    const std::string csv = (out.path() / "findings.csv").string();
    // The expected line uses the code 41010500X given by validEnterprise. The record, depot and
    // warehouse columns are empty, and the line ends with CRLF.
    const std::string errorLine = "required,必填内容为空,错误,tz_qiye,企业,41010500X,,,fddbr,法定代表人,"
                                  "企业信息维护要求填写的内容为空：请输入法人代表\r\n";

    struct Case {
        const char* what;
        const test::TestFolder* folder;
        std::vector<std::string> options;
        int status;
        // An empty string means stderr must be exactly empty, not merely free of some text.
        std::string err;  // expected in stderr ("" = nothing)
        // Not a literal path: "-" makes the loop check that no file exists after the run.
        std::string file; // the CSV written; "-" when none may be
    };
    const std::vector<Case> cases = {
        {"an empty survey", &clean, {"--csv", csv, "--fail-on", "error"}, 0, "", kHeader},
        {"an error is listed", &faulty, {"--csv", csv}, 0, "", kHeader + errorLine},
        {"an error fails the run on request", &faulty, {"--csv", csv, "--fail-on", "error"}, 1,
         "veltora-cli: 数据质量检查发现 1 处错误。", kHeader + errorLine},
        {"the enterprise's county", &faulty, {"--scope", "county:410105", "--csv", csv, "--fail-on", "error"}, 1,
         "数据质量检查发现 1 处错误。",
         kHeader + errorLine},
        {"another county", &faulty, {"--scope", "county:410106", "--csv", csv, "--fail-on", "error"}, 0, "", kHeader},
        {"no file named", &faulty, {}, 1, "请给出 --csv FILE 或 --xlsx FILE 之一。", "-"},
        {"two files named", &faulty, {"--csv", csv, "--xlsx", csv + ".xlsx"}, 1, "请给出 --csv FILE 或 --xlsx FILE 之一。",
         "-"},
        {"fail on warnings", &faulty, {"--csv", csv, "--fail-on", "warning"}, 1, "--fail-on 只接受 error。", "-"},
        {"a missing folder", &faulty, {"--csv", (out.path() / "no" / "f.csv").string()}, 1, "找不到", "-"},
    };
    for (const Case& c : cases) {
        // Removing the CSV before each case lets the "-" cases prove that their run created
        // nothing.
        fs::remove(csv);
        std::vector<std::string> args = {"--dir", c.folder->dir().string(), "quality"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto result = test::runInProcess(args);
        EXPECT_EQ(result.status, c.status) << c.what << "\n" << result.err;
        if (c.err.empty())
            EXPECT_EQ(result.err, "") << c.what;
        else
            EXPECT_NE(result.err.find(c.err), std::string::npos) << c.what << "\n" << result.err;
        if (c.file == "-")
            EXPECT_FALSE(fs::exists(csv)) << c.what;
        else
            EXPECT_EQ(test::bytesOf(csv), c.file) << c.what;
    }
}

TEST(CliQuality, WritesTheFindingsAsAWorkbook)
{
    test::TestFolder folder;
    storeEnterpriseWithAnError(folder);
    test::TempDir out;
    const fs::path xlsx = out.path() / "findings.xlsx";
    const auto result = test::runInProcess({"--dir", folder.dir().string(), "quality", "--xlsx", xlsx.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    // The count summary is printed on stdout when the findings go to a workbook.
    EXPECT_EQ(result.out, "1 findings: 1 errors, 0 warnings\n");
    const sheets::XlsxReader book(xlsx);
    const auto sheet = book.sheetAt(0, {10, 11});
    EXPECT_EQ(sheet.cell(1, 1), "规则");
    EXPECT_EQ(sheet.cell(1, 11), "说明");
    EXPECT_EQ(sheet.cell(2, 1), "required");
    EXPECT_EQ(sheet.cell(2, 2), "必填内容为空");
    EXPECT_EQ(sheet.cell(2, 6), "41010500X");
    EXPECT_EQ(sheet.cell(2, 10), "法定代表人");
    // Row 1 holds the headings and row 2 the one finding, so nothing else is written.
    EXPECT_EQ(sheet.lastRow(), 2);
}
