// The report command end to end, run in this process: workbooks read back
// with openpyxl, CSV files, and the errors a user can cause.
#include "PlantedSurvey.h"
#include "support/CliRun.h"
#include "support/TestFolder.h"
#include "support/WorkbookDump.h"
#include "text/Csv.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using namespace veltora;

namespace {

// Exit code and the combined stdout/stderr of one shell command.
struct CommandRun {
    int status;
    std::string output;
};

// Single-quotes an argument so paths with Chinese names or spaces reach the shell as one word.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

// stderr is merged into stdout by "2>&1", and the pipe is read in 4096-byte chunks until fread
// returns 0; the status is the exit code taken from pclose's wait status.
CommandRun run(const std::string& command)
{
    CommandRun r{0, {}};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe))
        r.output.append(buf.data(), n);
    r.status = WEXITSTATUS(pclose(pipe));
    return r;
}

// Each test starts from a fresh folder holding the planted edge cases and one county-level user
// for 鼓楼区 410204, whose sheng, shi and xian make up table 1's heading.
class ReportCommand : public ::testing::Test {
protected:
    test::TestFolder folder;
    test::TempDir out;

    void SetUp() override
    {
        test::plantEdgeCases(folder.db());
        folder.db().exec("INSERT INTO userinfo (f2, passwd, hzjb, hzxzqh, sheng, shi, xian) "
                         "VALUES ('admin', 'x', '县级汇总', '410204', '河南省', '开封市', '鼓楼区')");
        // The database is closed after seeding, before any report runs against the folder.
        folder.closeDb();
    }

    // Runs the report command in this process on the folder.
    test::CliResult report(std::vector<std::string> arguments)
    {
        // Callers pass only what follows the subcommand, e.g. {"1", "--xlsx", path} runs "report 1
        // --xlsx path".
        arguments.insert(arguments.begin(), "report");
        return test::runInProcess(folder.dir(), arguments);
    }
};

// Reads a workbook with openpyxl: "merge RANGE" lines, then
// "cell REF|value|number format|font name|font size|bottom border" lines.
std::string readWithOpenpyxl(const fs::path& workbook, const fs::path& scratch)
{
    // The script is written into the scratch folder. Empty cells are skipped, and each cell line
    // ends with its row height, so the expected lines also check row heights.
    const fs::path script = scratch / "read.py";
    std::ofstream(script) << R"py(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for r in sorted(str(m) for m in ws.merged_cells.ranges):
    print("merge", r)
for row in ws.iter_rows():
    for c in row:
        if c.value is None:
            continue
        print("cell %s|%s|%s|%s|%s|%s|%s" % (c.coordinate, c.value, c.number_format, c.font.name,
              c.font.sz, c.border.bottom.style, ws.row_dimensions[c.row].height))
)py";
    // A failing status is recorded, but the output is still returned so the later checks print
    // what the script produced.
    const auto r = run("/usr/bin/python3 " + quoted(script.string()) + " " + quoted(workbook.string()));
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

// The text must be followed by a newline, so "merge A1:O1" does not match "merge A1:O10".
bool has(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

TEST_F(ReportCommand, WorkbookCarriesHeadingsMergesValuesAndFormats)
{
    const fs::path target = out.path() / "表1.xlsx";
    const auto r = report({"1", "--xlsx", target.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string sheet = readWithOpenpyxl(target, out.path());

    // The title rows span all 15 columns A–O. Row 3 splits at L/M for the unit note, and 地区 spans
    // both heading rows 4–5.
    for (const char* merge : {"A1:O1", "A2:O2", "A3:L3", "M3:O3", "A4:A5", "B4:C4", "D4:E4", "N4:O4"})
        EXPECT_TRUE(has(sheet, std::string("merge ") + merge)) << merge << "\n" << sheet;
    const std::vector<std::string> cells = {
        "cell A1|表 1|General|宋体|12.0|None|37.5",
        "cell A2|河南省开封市鼓楼区Veltora汇总表---单位性质情况表|General|宋体|16.0|None|22.5",
        "cell A3|汇总单位：河南省 开封市 鼓楼区|General|宋体|10.0|None|22.5",
        "cell M3|单位:户、万吨|General|宋体|10.0|None|22.5",
        "cell A4|地区|General|宋体|10.0|thin|30.0",
        "cell N4|事业单位|General|宋体|10.0|thin|30.0",
        "cell O5|仓容数量|General|宋体|10.0|thin|37.5",
        // Body from row 6: 总计, then the enterprises; numbers with the
        // definition's format unless the text is "0".
        "cell A6|总计|0.0000|宋体|10.0|thin|27.0",
        "cell B6|1|General|宋体|10.0|thin|27.0",
        "cell C6|2.5|0.0000|宋体|10.0|thin|27.0",
        "cell A7|开封粮库    |0.0000|宋体|10.0|thin|27.0",
        "cell D7|1|General|宋体|10.0|thin|27.0",
        "cell E7|2.5|0.0000|宋体|10.0|thin|27.0",
        "cell E8|0|General|宋体|10.0|thin|27.0",
        // The last row has the heavier line; the footer sits two rows below.
        "cell A9|无性质粮库    |0.0000|宋体|10.0|medium|27.0",
        "cell O9|0|General|宋体|10.0|medium|27.0",
    };
    for (const auto& c : cells)
        EXPECT_TRUE(has(sheet, c)) << c << "\n" << sheet;
    // The body ends at row 9, row 10 stays empty, and the footer starts in A11.
    EXPECT_NE(sheet.find("cell A11|汇总人："), std::string::npos) << sheet;
    EXPECT_EQ(sheet.find("cell A10|"), std::string::npos);
}

TEST_F(ReportCommand, CsvHoldsTheBodyRowsAsTheGridShowsThem)
{
    const fs::path target = out.path() / "t11.csv";
    // The scope option sets the level instead of the user's county. Under rule set B the 福州 鼓楼区
    // warehouse joins 开封's 鼓楼区 by name: 500 + 7000 t = 0.7500 万吨.
    const auto r = report({"11", "--scope", "city:410200", "--csv", target.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The CSV holds body rows only, so the first row is 总计 and no heading rows appear.
    const auto rows = text::readCsvFile(target);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "总计");
    EXPECT_EQ(rows[0].size(), 12u);
    bool found = false;
    for (const auto& row : rows)
        if (row[0] == "鼓楼区    ") {
            found = true;
            EXPECT_EQ(row[2], "0.7500");
        }
    EXPECT_TRUE(found);
}

// All 27 workbooks land in a folder made for them, named by number, caption
// and scope, each set up to print one page wide with its headings repeated.
TEST_F(ReportCommand, AllWritesTwentySevenWorkbooks)
{
    // Neither folder level exists beforehand.
    const fs::path folder = out.path() / "兵团" / "报表";
    const auto r = report({"all", "--scope", "org:新疆生产建设兵团", "--xlsx-dir", folder.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    int workbooks = 0;
    for (const auto& e : fs::directory_iterator(folder))
        workbooks += e.path().extension() == ".xlsx";
    EXPECT_EQ(workbooks, 27);
    const fs::path first = folder / "01.单位性质情况表-新疆生产建设兵团.xlsx";
    const fs::path last = folder / "27.按建设年代分罐容数量表-新疆生产建设兵团.xlsx";
    ASSERT_TRUE(fs::exists(first)) << r.out;
    ASSERT_TRUE(fs::exists(last)) << r.out;
    // Each written workbook path is printed on its own line of stdout.
    EXPECT_NE(r.out.find(first.string() + "\n"), std::string::npos) << r.out;

    // fitWidth 1 with fitHeight 0 asks for one page wide and leaves the height free. Rows 4–5 are
    // the repeated headings, and the print area starts at A1 and ends in column O.
    const auto print = test::WorkbookDump::read(first).prints.at("表1");
    EXPECT_EQ(print.paper, "9");
    EXPECT_EQ(print.orientation, "landscape"); // fifteen columns
    EXPECT_EQ(print.fitWidth, "1");
    EXPECT_EQ(print.fitHeight, "0");
    EXPECT_EQ(print.titleRows, "$4:$5");
    EXPECT_EQ(print.area.substr(0, 8), "$A$1:$O$");
}

TEST_F(ReportCommand, AllRefusesAFolderThatIsAFile)
{
    const fs::path file = out.path() / "报表";
    // A one-byte file named 报表 stands where the output folder's parent should be.
    std::ofstream(file) << "x";
    const auto r = report({"all", "--xlsx-dir", (file / "全国").string()});
    EXPECT_NE(r.status, 0);
    // The error must name the folder that could not be made, and the file must keep its single
    // byte.
    EXPECT_NE(r.err.find("文件夹" + (file / "全国").string()), std::string::npos) << r.err;
    EXPECT_EQ(fs::file_size(file), 1u);
}

TEST_F(ReportCommand, UserErrorsAreReportedAndWriteNothing)
{
    // This file is never created by any case below.
    const std::string target = (out.path() / "x.csv").string();
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"28", "--csv", target}, "表号须为 1 到 27 的数字"},
        {{"1x", "--csv", target}, "表号须为 1 到 27 的数字"},
        {{"1", "--scope", "province:999999", "--csv", target}, "没有代码为 999999 的省。"},
        {{"1", "--scope", "planet:3", "--csv", target}, "汇总范围“planet:3”无效"},
        {{"1", "--scope", "org:某公司", "--csv", target}, "org 只能是"},
        {{"1", "--csv", target, "--xlsx", target}, "请给出 --csv FILE 或 --xlsx FILE 之一。"},
        {{"1"}, "请给出 --csv FILE 或 --xlsx FILE 之一。"},
        {{"all", "--csv", target}, "请给出 --xlsx-dir DIR。"},
        {{"1", "--csv", (out.path() / "missing" / "x.csv").string()}, "找不到"},
    };
    // Each case must exit with status 1 and print its message to stderr; SCOPED_TRACE labels any
    // failure with that message.
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(message);
        const auto r = report(arguments);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    // None of the rejected commands may leave anything, not even an empty file or folder, in the
    // output directory.
    EXPECT_TRUE(fs::is_empty(out.path()));
}

} // namespace
