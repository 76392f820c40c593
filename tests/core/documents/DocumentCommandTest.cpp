// The labels, workbook and report codes commands end to end, with the errors a user can cause.
#include "SurveyRows.h"
#include "support/TestFolder.h"
#include "support/WorkbookDump.h"
#include "text/Csv.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace veltora;

namespace {

struct CommandRun {
    int status;
    std::string output;
};

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class DocumentCommand : public ::testing::Test {
protected:
    test::TestFolder folder;
    test::TempDir out;

    void SetUp() override
    {
        test::insertRow(folder.db(), "tz_qiye", {{"qyzzjgdm", "123456789"}, {"qymc", "测试粮库"}, {"sheng", "河南省"},
                                                 {"shi", "开封市"}, {"xian", "鼓楼区"}});
        test::insertRow(folder.db(), "tz_kudian", {{"qyzzjgdm", "123456789"}, {"kdbm", "001"}, {"kdmc", "一库"}});
        test::addTank(folder.db(), "123456789", "001", "001");
        folder.closeDb();
    }

    CommandRun cli(const std::string& arguments)
    {
        const std::string command = quoted(fs::path(VELTORA_TEST_BIN_DIR) / "veltora-cli") + " --dir " +
                                    quoted(folder.dir()) + " " + arguments + " 2>&1";
        CommandRun r{0, {}};
        FILE* pipe = popen(command.c_str(), "r");
        std::array<char, 4096> buf{};
        while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe))
            r.output.append(buf.data(), n);
        r.status = WEXITSTATUS(pclose(pipe));
        return r;
    }
};

} // namespace

TEST_F(DocumentCommand, WritesLabelsWorkbookAndCodes)
{
    EXPECT_EQ(cli("labels 123456789 --out " + quoted(out.path() / "l.xlsx")).status, 0);
    EXPECT_TRUE(fs::exists(out.path() / "l.xlsx"));
    EXPECT_TRUE(fs::exists(folder.dir() / "temp" / "12345678900100100001.png"));
    EXPECT_EQ(cli("workbook 123456789 --out " + quoted(out.path() / "w.xlsx")).status, 0);
    EXPECT_TRUE(fs::exists(out.path() / "w.xlsx"));
    const auto codes = cli("report codes --scope county:410204 --csv " + quoted(out.path() / "c.csv"));
    EXPECT_EQ(codes.status, 0) << codes.output;
    const auto lines = text::readCsvFile(out.path() / "c.csv");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1][13], "12345678900100100001");

    // The workbook holds the same row as text cells: codes keep their leading zeros.
    const auto book = cli("report codes --scope county:410204 --xlsx " + quoted(out.path() / "c.xlsx"));
    EXPECT_EQ(book.status, 0) << book.output;
    const auto sheet = test::WorkbookDump::read(out.path() / "c.xlsx");
    EXPECT_EQ(sheet.value("Sheet1", "A1"), "河南省开封市鼓楼区Veltora汇总表--代码对照表");
    for (const auto& [ref, code] : {std::pair<std::string, std::string>{"G5", "001"}, {"N5", "12345678900100100001"}}) {
        EXPECT_EQ(sheet.value("Sheet1", ref), code) << ref;
        EXPECT_EQ(sheet.cells.at("Sheet1").at(ref).numberFormat, "@") << ref;
    }
}

TEST_F(DocumentCommand, UserErrorsWriteNothing)
{
    struct Case {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"labels '' --out " + quoted(out.path() / "x.xlsx"), "企业信息为空，请先添加企业信息或选择已有企业！"},
        {"labels 999999999 --out " + quoted(out.path() / "x.xlsx"), "没有组织机构代码为 999999999 的企业。"},
        {"workbook 999999999 --out " + quoted(out.path() / "x.xlsx"), "没有组织机构代码为 999999999 的企业。"},
        {"workbook 123456789 --out " + quoted(out.path() / "missing" / "x.xlsx"), "报表导出失败！"},
        {"report codes --scope county:410204", "请给出 --csv FILE 或 --xlsx FILE 之一。"},
        {"report codes --scope county:410204 --csv " + quoted(out.path() / "x.csv") + " --xlsx " +
             quoted(out.path() / "x.xlsx"),
         "请给出 --csv FILE 或 --xlsx FILE 之一。"},
        {"report codes --scope nowhere --csv " + quoted(out.path() / "x.csv"), "nowhere"},
    };
    for (const auto& c : cases) {
        const auto r = cli(c.arguments);
        EXPECT_EQ(r.status, 1) << c.arguments;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.arguments << ": " << r.output;
    }
    EXPECT_TRUE(fs::is_empty(out.path()));
}
