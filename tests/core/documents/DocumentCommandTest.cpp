// The labels, workbook and report codes commands end to end, run in this
// process, with the errors a user can cause.
#include "SurveyRows.h"
#include "support/CliRun.h"
#include "support/TestFolder.h"
#include "support/WorkbookDump.h"
#include "text/Csv.h"

#include <gtest/gtest.h>

#include <vector>

namespace fs = std::filesystem;
using namespace veltora;

namespace {

// Each test gets a folder whose database holds enterprise 123456789 with depot 001 and one tank,
// plus an empty output directory that the commands write into.
class DocumentCommand : public ::testing::Test {
protected:
    test::TestFolder folder;
    test::TempDir out;

    void SetUp() override
    {
        // The province, city and county names given here make up the codes report's heading at A1.
        test::insertRow(folder.db(), "tz_qiye", {{"qyzzjgdm", "123456789"}, {"qymc", "测试粮库"}, {"sheng", "河南省"},
                                                 {"shi", "开封市"}, {"xian", "鼓楼区"}});
        test::insertRow(folder.db(), "tz_kudian", {{"qyzzjgdm", "123456789"}, {"kdbm", "001"}, {"kdmc", "一库"}});
        test::addTank(folder.db(), "123456789", "001", "001");
        // The test's own connection is closed before any command opens the folder.
        folder.closeDb();
    }

    // Runs the command line in this process on the folder; a failure's
    // message is on err.
    test::CliResult cli(const std::vector<std::string>& arguments) { return test::runInProcess(folder.dir(), arguments); }
};

} // namespace

TEST_F(DocumentCommand, WritesLabelsWorkbookAndCodes)
{
    EXPECT_EQ(cli({"labels", "123456789", "--out", (out.path() / "l.xlsx").string()}).status, 0);
    EXPECT_TRUE(fs::exists(out.path() / "l.xlsx"));
    // The tank's picture is named by its key: the code, depot 001, tank 001, then 000 and 01 for
    // bay and position, followed by .png.
    EXPECT_TRUE(fs::exists(folder.dir() / "temp" / "12345678900100100001.png"));
    EXPECT_EQ(cli({"workbook", "123456789", "--out", (out.path() / "w.xlsx").string()}).status, 0);
    EXPECT_TRUE(fs::exists(out.path() / "w.xlsx"));
    const auto codes = cli({"report", "codes", "--scope", "county:410204", "--csv", (out.path() / "c.csv").string()});
    EXPECT_EQ(codes.status, 0) << codes.err;
    const auto lines = text::readCsvFile(out.path() / "c.csv");
    // One header line and the single row; the row's fourteenth field, index 13, holds the key.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1][13], "12345678900100100001");

    // The workbook holds the same row as text cells: codes keep their leading zeros.
    const auto book = cli({"report", "codes", "--scope", "county:410204", "--xlsx", (out.path() / "c.xlsx").string()});
    EXPECT_EQ(book.status, 0) << book.err;
    const auto sheet = test::WorkbookDump::read(out.path() / "c.xlsx");
    EXPECT_EQ(sheet.value("Sheet1", "A1"), "河南省开封市鼓楼区Veltora汇总表--代码对照表");
    for (const auto& [ref, code] : {std::pair<std::string, std::string>{"G5", "001"}, {"N5", "12345678900100100001"}}) {
        EXPECT_EQ(sheet.value("Sheet1", ref), code) << ref;
        // The text format @ is what keeps 001 from turning into the number 1.
        EXPECT_EQ(sheet.cells.at("Sheet1").at(ref).numberFormat, "@") << ref;
    }
}

// Covers an empty or unknown enterprise code, an output folder that does not exist, neither or
// both of --csv and --xlsx, and a scope that names nothing, whose own text must appear in the
// message.
TEST_F(DocumentCommand, UserErrorsWriteNothing)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"labels", "", "--out", (out.path() / "x.xlsx").string()}, "企业信息为空，请先添加企业信息或选择已有企业！"},
        {{"labels", "999999999", "--out", (out.path() / "x.xlsx").string()}, "没有组织机构代码为 999999999 的企业。"},
        {{"workbook", "999999999", "--out", (out.path() / "x.xlsx").string()}, "没有组织机构代码为 999999999 的企业。"},
        {{"workbook", "123456789", "--out", (out.path() / "missing" / "x.xlsx").string()}, "报表导出失败！"},
        {{"report", "codes", "--scope", "county:410204"}, "请给出 --csv FILE 或 --xlsx FILE 之一。"},
        {{"report", "codes", "--scope", "county:410204", "--csv", (out.path() / "x.csv").string(), "--xlsx", (out.path() / "x.xlsx").string()},
         "请给出 --csv FILE 或 --xlsx FILE 之一。"},
        {{"report", "codes", "--scope", "nowhere", "--csv", (out.path() / "x.csv").string()}, "nowhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto r = cli(c.arguments);
        // Every user error ends with status 1, and err must contain the expected message.
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Checked after all the cases, so none of them may leave even a partial file behind.
    EXPECT_TRUE(fs::is_empty(out.path()));
}
