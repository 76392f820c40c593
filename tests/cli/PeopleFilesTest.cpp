// The files written for people, read back as a spreadsheet program reads
// them: every CSV opens with the UTF-8 byte-order mark and ends its lines
// with CRLF; every workbook sheet prints over its used columns only and a
// list repeats its heading rows on every page.
#include "support/CliRun.h"
#include "db/Database.h"
#include "exchange/ExchangeConfiguration.h"
#include "exchange/RunAccount.h"
#include "exchange/UploadSpreadsheet.h"
#include "reports/CodeComparisonFiles.h"
#include "support/TestFolder.h"
#include "support/WorkbookDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace veltora;
namespace fs = std::filesystem;

namespace {

// A small synthetic survey, its upload archive, and an office folder that has
// not imported it yet; made once for the tests of this file.
class PeopleFiles : public ::testing::Test {
protected:
    // The suite's folders and output directory are made on the heap once and shared by every test
    // of the suite. Only sender_ gets the small sample survey; its archive is exported into out_
    // so office_ can dry-run an import of it.
    static void SetUpTestSuite()
    {
        sender_ = new test::TestFolder;
        office_ = new test::TestFolder;
        out_ = new test::TempDir;
        // Both databases are closed before the commands run on their folders.
        sender_->closeDb();
        office_->closeDb();
        ASSERT_EQ(cli({"sample", "--scale", "small"}).status, 0);
        ASSERT_EQ(cli({"export", "--out", archive().string()}).status, 0);
    }
    // The fixtures are deleted in reverse order of creation.
    static void TearDownTestSuite()
    {
        delete out_;
        delete office_;
        delete sender_;
    }

    // Prepends --dir for the given folder, defaulting to sender_.
    static test::CliResult cli(std::vector<std::string> args, const test::TestFolder* folder = nullptr)
    {
        args.insert(args.begin(), {"--dir", (folder ? folder : sender_)->dir().string()});
        return test::runInProcess(args);
    }
    static fs::path archive() { return out_->path() / "upload.zip"; }
    // The enterprise with the most cargo positions (labels over several
    // pages), and its county's code comparison filter.
    static std::pair<std::string, reports::CodeComparisonFilter> largestEnterprise()
    {
        // The query counts tz_huowei rows per enterprise and takes the largest, breaking ties by
        // the lower code. The filter is built from sheng, shi and xian, with an empty fourth part.
        // Only the first row is read.
        auto query = sender_->db().prepare(
            "SELECT q.qyzzjgdm, q.sheng, q.shi, q.xian FROM tz_qiye q JOIN tz_huowei h USING (qyzzjgdm) "
            "GROUP BY q.qyzzjgdm ORDER BY count(*) DESC, q.qyzzjgdm LIMIT 1");
        query.step();
        return {query.text(0), {query.text(1), query.text(2), query.text(3), ""}};
    }

    static test::TestFolder* sender_;
    static test::TestFolder* office_;
    static test::TempDir* out_;
};

// These stay null until SetUpTestSuite runs.
test::TestFolder* PeopleFiles::sender_ = nullptr;
test::TestFolder* PeopleFiles::office_ = nullptr;
test::TempDir* PeopleFiles::out_ = nullptr;

// "A", "Z", "AA" for columns 1, 26, 27.
std::string columnName(int column)
{
    // Bijective base 26: for 27, (27-1)%26 = 0 gives 'A' and column becomes 1, then 'A' again,
    // giving "AA". For 26, 25 gives 'Z' and column becomes 0.
    std::string name;
    for (; column > 0; column = (column - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
    return name;
}

// The column (from 1) and row of a reference like "AB12".
std::pair<int, int> position(const std::string& ref)
{
    // Leading capital letters build the column in base 26 and the rest is parsed as the row:
    // "AB12" gives 1*26+2 = 28 and row 12. std::stoi throws if no digits follow.
    int column = 0;
    std::size_t i = 0;
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i)
        column = column * 26 + (ref[i] - 'A' + 1);
    return {column, std::stoi(ref.substr(i))};
}

// The print area a sheet should have: from A1 to the last row and column
// that hold a value or a merge.
std::string usedArea(const test::WorkbookDump& book, const std::string& sheet)
{
    // Starting from 1, 1 makes a sheet with nothing in it give "$A$1:$A$1".
    int lastColumn = 1, lastRow = 1;
    auto take = [&](const std::string& ref) {
        const auto [column, row] = position(ref);
        lastColumn = std::max(lastColumn, column);
        lastRow = std::max(lastRow, row);
    };
    if (auto cells = book.cells.find(sheet); cells != book.cells.end())
        for (const auto& [ref, cell] : cells->second)
            take(ref);
    if (auto merges = book.merges.find(sheet); merges != book.merges.end())
        for (const auto& range : merges->second)
            take(range.substr(range.find(':') + 1));
    // For a last cell at column 28, row 12, this gives "$A$1:$AB$12".
    return "$A$1:$" + columnName(lastColumn) + "$" + std::to_string(lastRow);
}

} // namespace

TEST_F(PeopleFiles, EveryCsvOpensWithTheByteOrderMarkAndEndsLinesWithCrLf)
{
    struct Case {
        std::string what;
        std::vector<std::string> args; // FILE stands for the CSV written
        const test::TestFolder* folder = nullptr;
    };
    std::vector<Case> cases = {
        {"report codes", {"report", "codes", "--scope", "national", "--csv", "FILE"}},
        {"quality", {"quality", "--csv", "FILE"}},
        {"import --report", {"import", "--dry-run", archive().string(), "--report", "FILE"}, office_},
    };
    // Summary tables 1 to 27 are added to the three named cases, 30 in all.
    for (int table = 1; table <= 27; ++table)
        cases.push_back({"report " + std::to_string(table),
                         {"report", std::to_string(table), "--scope", "national", "--csv", "FILE"}});
    for (const Case& c : cases) {
        const fs::path file = out_->path() / "people.csv";
        // Removing the file first means the bytes read below come from this run alone.
        fs::remove(file);
        auto args = c.args;
        std::replace(args.begin(), args.end(), std::string("FILE"), file.string());
        const auto run = cli(args, c.folder);
        ASSERT_EQ(run.status, 0) << c.what << "\n" << run.err;
        const std::string bytes = test::bytesOf(file);
        EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF")) << c.what;
        // The mark must appear exactly once, not doubled.
        EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF\xEF\xBB\xBF")) << c.what;
        std::size_t lines = 0;
        // Every LF must follow a CR and every CR must precede an LF. The scan stops at the first
        // stray break so one bad file reports once; `lines` counts the LFs.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const bool lf = bytes[i] == '\n', cr = bytes[i] == '\r';
            if (lf)
                ++lines;
            const bool paired = (lf && i > 0 && bytes[i - 1] == '\r') || (cr && i + 1 < bytes.size() && bytes[i + 1] == '\n');
            if ((lf || cr) && !paired) {
                ADD_FAILURE() << c.what << ": a line break other than CRLF at byte " << i;
                break;
            }
        }
        // At least two line breaks are required, and the file must end with one.
        EXPECT_GE(lines, 2u) << c.what;
        EXPECT_TRUE(bytes.ends_with("\r\n")) << c.what;
    }
}

TEST_F(PeopleFiles, EverySheetPrintsItsUsedColumnsAndListsRepeatTheirHeadings)
{
    // The enterprise is looked up while the sender database is still open; the database is closed
    // before the commands below run on that folder.
    const auto [enterprise, county] = largestEnterprise();
    sender_->closeDb();
    struct Case {
        std::string what;
        std::function<void(const fs::path&)> write;
        // A key matches every sheet whose name starts with it; "-" expects no repeated rows.
        std::map<std::string, std::string> titleRows; // sheet (or its name's start) → rows repeated, "-" for none
    };
    // Builds a writer that appends the file path as the last argument, after "--out" or "--xlsx".
    auto command = [](std::vector<std::string> args) {
        return [args](const fs::path& file) {
            auto a = args;
            a.push_back(file.string());
            const auto run = cli(a);
            ASSERT_EQ(run.status, 0) << run.err;
        };
    };
    const std::vector<Case> cases = {
        {"enterprise workbook",
         command({"workbook", enterprise, "--out"}),
         {{"企业汇总表", "-"}, {"库区汇总表", "-"}, {"货位及油罐清单", "$4:$4"}, {"仓房清单", "$4:$5"}, {"油罐清单", "$4:$5"}}},
        {"label sheet", command({"labels", enterprise, "--out"}), {{"Sheet1", "-"}}},
        {"summary table 1", command({"report", "1", "--scope", "national", "--xlsx"}), {{"表1", "$4:$5"}}},
        {"summary table 11", command({"report", "11", "--scope", "national", "--xlsx"}), {{"表11", "$4:$4"}}},
        {"findings", command({"quality", "--xlsx"}), {{"数据质量检查", "$1:$1"}}},
        {"code comparison",
         [&county](const fs::path& file) {
             // The code comparison and the next two workbooks are written by calling the library
             // directly, not through the command line.
             reports::CodeComparisonWorkbook book(file, "代码对照汇总表", "汇总单位：" + county.county);
             reports::writeCodeComparison(sender_->db(), county, book);
         },
         {{"Sheet1", "$4:$4"}}},
        {"import account",
         [](const fs::path& file) {
             exchange::RunAccount account;
             // The account holds one enterprise line and one archive, so each sheet has a heading
             // row to repeat.
             account.lines.push_back({"a.zip", {"91000001X", "一号", "110101", exchange::EnterpriseAction::Added}, ""});
             account.archives.push_back({"a.zip", "导入", {{"tz_qiye", 1}}, 0});
             exchange::writeAccountWorkbook(file, account, "共1个数据包：导入1个，拒绝0个，未再导入0个。");
         },
         {{"企业", "$1:$1"}, {"数据包", "$1:$1"}}},
        {"upload spreadsheet (of an empty survey: headings only, read back quickly)",
         [](const fs::path& file) {
             // office_ has not imported anything, so the spreadsheet has headings only; its
             // database is closed after writing.
             const auto config = exchange::ExchangeConfiguration::read(exchange::configurationWorkbook(office_->dir()));
             exchange::writeUploadSpreadsheet(office_->db(), config, file);
             office_->closeDb();
         },
         {{"企业信息", "$1:$1"}, {"库区信息", "$1:$1"}, {"仓房信息", "$1:$1"}}},
    };
    for (const Case& c : cases) {
        const fs::path file = out_->path() / "people.xlsx";
        fs::remove(file);
        c.write(file);
        const auto book = test::WorkbookDump::read(file);
        // A sheet's print area is checked only when the sheet has cells. `prints.at` throws if a
        // sheet has no print settings.
        for (const auto& sheet : book.sheets) {
            const auto& print = book.prints.at(sheet);
            if (book.cells.count(sheet)) {
                EXPECT_EQ(print.area, usedArea(book, sheet)) << c.what << ": " << sheet;
            }
            for (const auto& [start, rows] : c.titleRows) {
                if (sheet.starts_with(start)) {
                    EXPECT_EQ(print.titleRows, rows) << c.what << ": " << sheet;
                }
            }
        }
        // Each expected sheet name must match at least one sheet, so a workbook missing that sheet
        // does not pass unchecked.
        for (const auto& [start, rows] : c.titleRows)
            EXPECT_TRUE(std::any_of(book.sheets.begin(), book.sheets.end(),
                                    [&](const std::string& s) { return s.starts_with(start); }))
                << c.what << ": no sheet " << start;
    }
}
