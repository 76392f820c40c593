/*
 * Tests the upload spreadsheet against the configuration workbook in each fixture folder. The
 * writer gives each table-list row a sheet and places columns as the column sheets say. The
 * importer reads cells back as values typed by column and asks once whether to overwrite an
 * enterprise already stored. On a missing key, a non-number, a non-date, a missing sheet, or a row
 * whose parent is neither sent nor stored, it refuses the whole spreadsheet and changes nothing.
 * The helpers read the configuration, fetch one SQL value as text, find a column's sheet position
 * and import one entry as an archive.
 */
#include "base/Failure.h"
#include "ExchangeFixture.h"
#include "exchange/ArchiveImport.h"
#include "exchange/Messages.h"
#include "exchange/UploadSpreadsheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"

#include <gtest/gtest.h>

#include <variant>

namespace fs = std::filesystem;
using namespace veltora;
using exchange::ExchangeConfiguration;

namespace {

ExchangeConfiguration delivered(test::TestFolder& folder)
{
    // Read afresh on each call and returned by value, so a test may edit its copy freely.
    return ExchangeConfiguration::read(exchange::configurationWorkbook(folder.dir()));
}

std::string scalar(db::Database& db, const std::string& sql)
{
    auto s = db.prepare(sql);
    // The first column of the first row as text, with 'NULL' for a SQL NULL and 'none' when no row
    // comes back, so all three compare as strings.
    return s.step() ? (s.isNull(0) ? "NULL" : s.text(0)) : "none";
}

// The column (from 0, as the writer counts) of `column` in the sheet of `table`.
int sheetColumn(const ExchangeConfiguration& config, const std::string& table, const std::string& column)
{
    // sheetRow counts from 1, hence the minus one: sheetRow 3 is writer column 2.
    for (const auto& t : config.tables)
        for (const auto& c : t.columns)
            if (t.name == table && c.name == column)
                return c.sheetRow - 1;
    // An unknown name fails the test but still returns 0, so the caller writes somewhere and the
    // test goes on.
    ADD_FAILURE() << table << "." << column << " is not in the configuration";
    return 0;
}

// Imports an archive holding `entry` (name, bytes) into `office`, replacing stored enterprises.
exchange::ImportResult importEntry(test::ExchangeFolder& office, const std::string& name, const std::string& bytes)
{
    // The archive is made in temp/ and removed after the import.
    const auto archive = office.dir() / "temp" / "upload.zip";
    test::writeZip(archive, {{name, bytes}});
    auto result = exchange::importUploadArchive(office.run(), office.db(), archive, [](const std::string&) { return true; });
    fs::remove(archive);
    return result;
}

} // namespace

TEST(UploadSpreadsheet, LayoutFollowsTheColumnSheets)
{
    test::ExchangeFolder folder;
    test::addEnterprise(folder.db(), "91000001X");
    folder.db().exec("UPDATE tz_aojian SET xgsj = '2024-03-05'");
    auto config = delivered(folder);
    config.tables[3].columns[4].inSpreadsheet = false; // tz_aojian.ajmc
    // After the push the configuration has 7 table-list rows, matching the 7 sheets asserted below
    // even though the new row names no table.
    config.tables.push_back({"", "", false, nullptr, {}}); // one more table-list row
    config.tableListRows = static_cast<int>(config.tables.size());
    const auto file = folder.dir() / "sb.xlsx";
    exchange::writeUploadSpreadsheet(folder.db(), config, file);

    sheets::XlsxReader reader(file);
    // The largest bounds a worksheet allows, so reading cuts nothing off.
    const sheets::SheetBounds whole{1048576, 16384};
    ASSERT_EQ(reader.sheetNames().size(), 7u) << "as many sheets as table-list rows";
    EXPECT_EQ(reader.sheetNames()[0], "企业信息");
    // The reader counts rows and columns from 1: row 1 holds the headings and row 2 the bay. ajmc,
    // unflagged above, falls in column 6.
    const auto bays = reader.sheetAt(3, whole);
    EXPECT_EQ(bays.name, "廒间信息");
    EXPECT_EQ(bays.cell(1, 1), "") << "column 1 matches the heading row of the column sheet";
    EXPECT_EQ(bays.cell(1, 2), "组织机构代码");
    EXPECT_EQ(bays.cell(2, 2), "91000001X");
    EXPECT_EQ(bays.cell(2, 5), "001") << "codes keep their leading zeros";
    EXPECT_EQ(bays.cell(1, 6), "") << "a column not flagged for the spreadsheet stays empty";
    EXPECT_EQ(bays.cell(2, 6), "");
    EXPECT_EQ(bays.cell(2, 8), "2024-03-05 00:00:00");
    const auto depots = reader.sheetAt(1, whole);
    EXPECT_EQ(depots.cell(2, 12), "11.25") << "numbers as plain text";
}

TEST(SpreadsheetImport, OverwriteQuestionDecidesForExistingEnterprises)
{
    test::ExchangeFolder sender;
    test::addEnterprise(sender.db(), "91000001X", 1, 2);
    // The sender renames the enterprise and its positions, and adds a position 09 that the office
    // lacks.
    sender.db().exec("UPDATE tz_qiye SET qymc = '新名称'; UPDATE tz_huowei SET hwmc = '新货位'");
    sender.db().exec("INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh, hwmc) VALUES ('91000001X', '001', '001', '001', '09', '加的货位')");
    const auto file = sender.dir() / "sb.xlsx";
    exchange::writeUploadSpreadsheet(sender.db(), delivered(sender), file);

    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "OK" : "Cancel");
        test::ExchangeFolder office(1);
        test::addEnterprise(office.db(), "91000001X", 2, 2);
        office.db().exec("UPDATE tz_qiye SET qymc = '旧名称'");
        std::vector<std::string> asked;
        // Records each question and gives the case's answer, so the test checks both the wording
        // and how many times it is asked.
        auto ask = [&](const std::string& q) {
            asked.push_back(q);
            return replace;
        };
        exchange::ArchiveAccount account;
        exchange::importSpreadsheet(office.db(), file, delivered(office), ask, account);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], "91000001X的企业信息已经存在,是否覆盖原有信息？");
        EXPECT_EQ(scalar(office.db(), "SELECT qymc FROM tz_qiye"), replace ? "新名称" : "旧名称");
        EXPECT_EQ(scalar(office.db(), "SELECT hwmc FROM tz_huowei WHERE hwbh = '01' AND kdbm = '001'"), "新货位")
            << "child rows update the stored rows with their keys";
        EXPECT_EQ(scalar(office.db(), "SELECT hwmc FROM tz_huowei WHERE hwbh = '09'"), "加的货位");
        EXPECT_EQ(scalar(office.db(), "SELECT COUNT(*) FROM tz_kudian"), replace ? "1" : "2")
            << "OK replaces the whole enterprise, Cancel keeps its other depots";
        // sbbs joins the keys: 91000001X, depot 001, warehouse 001, bay 001 and position 09 give
        // 91000001X00100100109.
        EXPECT_EQ(scalar(office.db(), "SELECT sbbs FROM tz_huowei WHERE hwbh = '09'"), "91000001X00100100109");
    }
}

// Rows of the sheet as the import sees them: values typed by the column sheet.
TEST(SpreadsheetImport, CellsBecomeValuesByColumnType)
{
    test::ExchangeFolder office(1);
    auto config = delivered(office);
    const auto file = office.dir() / "sb.xlsx";
    {
        // The workbook is written by hand, one sheet per configured table in configuration order,
        // so sheet 3 is tz_aojian. The writer counts from 0: row r+1 leaves the heading row empty,
        // and column c+1 is the second sheet column.
        sheets::XlsxWriter writer(file);
        for (const auto& t : config.tables)
            writer.addSheet(t.caption);
        // tz_aojian: qyzzjgdm kdbm cfbm ajbh ajmc remark xgsj in columns 2..8
        const int bays = 3;
        const std::vector<std::vector<std::string>> rows = {
            {"91000001X", "001", "001", "001", "", "", ""},
            {"", "", "", "", "", "", ""}, // every cell empty: skipped
            {"91000001X", "001", "001", "002", "二号", " 带空格 ", "2024-01-02 03:04:05"},
        };
        // Empty strings are not written at all, so those cells are absent rather than empty texts.
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].empty())
                    writer.writeText(bays, static_cast<int>(r) + 1, static_cast<int>(c) + 1, rows[r][c]);
        const int enterprises = 0;
        // Each bay needs its enterprise, depot and warehouse in the same workbook, so one parent
        // row goes into each of those sheets; the warehouse columns are looked up rather than
        // fixed.
        writer.writeText(enterprises, 1, 2, "91000001X");
        const int depots = 1;
        writer.writeText(depots, 1, 2, "91000001X");
        writer.writeText(depots, 1, 3, "001");
        const int warehouses = 2; // the bays' parent
        for (const auto& [column, value] : {std::pair{"qyzzjgdm", "91000001X"}, {"kdbm", "001"}, {"cfbm", "001"}})
            writer.writeText(warehouses, 1, sheetColumn(config, "tz_cangfang", column), value);
        writer.writeText(depots, 1, 11, "116.5");  // qyjd, Float
        writer.writeNumber(depots, 1, 18, 1200);    // zdmj, Int
        writer.close();
    }
    exchange::ArchiveAccount account;
    exchange::importSpreadsheet(office.db(), file, config, [](const std::string&) { return true; }, account);
    EXPECT_EQ(scalar(office.db(), "SELECT COUNT(*) FROM tz_aojian"), "2");
    EXPECT_EQ(scalar(office.db(), "SELECT quote(ajmc) || quote(xgsj) FROM tz_aojian WHERE ajbh = '001'"), "''NULL")
        << "an empty text cell is an empty text, an empty date is NULL";
    EXPECT_EQ(scalar(office.db(), "SELECT remark || '|' || xgsj FROM tz_aojian WHERE ajbh = '002'"),
              " 带空格 |2024-01-02 03:04:05");
    // quote gives 116.5, 1200 and NULL, joined as 116.51200NULL; a text value would carry quotes.
    EXPECT_EQ(scalar(office.db(), "SELECT quote(qyjd) || quote(zdmj) || quote(tdxz_hb) FROM tz_kudian"), "116.51200NULL")
        << "numbers as numbers, an empty number cell is NULL";
}

TEST(SpreadsheetImport, RefusedSpreadsheetsWriteNothing)
{
    test::ExchangeFolder sender;
    test::addEnterprise(sender.db(), "91000001X", 2, 2);
    const auto good = sender.dir() / "good.xlsx";
    exchange::writeUploadSpreadsheet(sender.db(), delivered(sender), good);
    // Blanking one position key in depot 002 gives a workbook whose only fault is the missing key.
    sender.db().exec("UPDATE tz_huowei SET hwbh = '' WHERE kdbm = '002' AND hwbh = '02'");
    const auto keyless = sender.dir() / "keyless.xlsx";
    exchange::writeUploadSpreadsheet(sender.db(), delivered(sender), keyless);
    // The key is restored first, so this workbook's only fault is text in the number column zdmj.
    sender.db().exec("UPDATE tz_huowei SET hwbh = '02' WHERE hwbh = ''; UPDATE tz_kudian SET zdmj = 'viel' WHERE kdbm = '002'");
    const auto notANumber = sender.dir() / "nan.xlsx";
    exchange::writeUploadSpreadsheet(sender.db(), delivered(sender), notANumber);

    struct Case {
        const char* name;
        fs::path file;
        void (*edit)(ExchangeConfiguration&);
        const char* says;
    };
    const Case cases[] = {
        {"a row without its key", keyless, nullptr, "廒间编号=001）缺少主键 货位编号"},
        {"text in a number column", notANumber, nullptr, "（组织机构代码=91000001X，库区编号=002）的 占地面积 不是数字: viel"},
        {"a column sheet without key columns", good,
         [](ExchangeConfiguration& c) {
             // Clearing every key flag of table 4 leaves tz_huowei without key columns; the
             // refusal must name that table.
             for (auto& col : c.tables[4].columns)
                 col.key = false;
         },
         "tz_huowei"},
        {"a sheet missing", good, [](ExchangeConfiguration& c) { c.tables[5].caption = "没有这个表"; }, "没有这个表"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ExchangeFolder office(1);
        test::addEnterprise(office.db(), "91000001X", 1, 1);
        test::addEnterprise(office.db(), "93000009Z", 1, 1);
        // Taken before the import, with a second enterprise stored, so a partial write to either
        // enterprise shows in the comparison.
        const auto before = test::surveyRows(office.db());
        auto config = delivered(office);
        if (c.edit)
            c.edit(config);
        // A refusal comes as a thrown Failure. Returning normally fails the case, and either way
        // the rows must match the snapshot.
        try {
            exchange::ArchiveAccount account;
            exchange::importSpreadsheet(office.db(), c.file, config, [](const std::string&) { return true; }, account);
            ADD_FAILURE() << "accepted";
        } catch (const Failure& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        EXPECT_EQ(test::surveyRows(office.db()), before);
    }
}

// A date a clerk typed into a spreadsheet program is a number in a date
// format: it lands as the stored date-time, as does a date typed as text; a
// cell that names no day refuses the archive, naming the row's record and
// the column's caption, with nothing stored.
TEST(SpreadsheetImport, DateCellsLandAsStoredDates)
{
    struct Case {
        const char* what;
        std::variant<double, std::string> cell; // 填报日期 (tbsj)
        const char* format;                     // the number's format, "" for General
        const char* stored;                     // empty: refused
        const char* message = "";
    };
    // The number's format decides. 46137.5502546296 under a date format is day 46137, 781 days
    // after 45356 (2024-03-05), i.e. 2026-04-25, and 0.5502546296 of 86400 seconds is 47542
    // seconds, i.e. 13:12:22. Under General the same number is refused.
    const Case cases[] = {
        {"a typed date and time", 46137.5502546296, "yyyy/m/d h:mm:ss", "2026-04-25 13:12:22"},
        {"a Chinese date format", 45356.0, R"(yyyy"年"m"月"d"日")", "2024-03-05 00:00:00"},
        {"a date typed as text", std::string("2024/3/5 8:09"), "", "2024-03-05 08:09:00"},
        {"a number that is no date", 46137.5502546296, "", "",
         "工作表 企业信息 第 2 行（组织机构代码=91000001X）的 填报日期 不是日期: 46137.5502546296"},
        {"a text that is no date", std::string("明天"), "", "",
         "工作表 企业信息 第 2 行（组织机构代码=91000001X）的 填报日期 不是日期: 明天"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ExchangeFolder office(1);
        const auto config = delivered(office);
        const auto book = office.dir() / "sb.xlsx";
        {
            sheets::XlsxWriter writer(book);
            for (const auto& t : config.tables)
                if (t.exchanged)
                    writer.addSheet(t.caption);
            // Writer row 1 is sheet row 2, the row the refusal messages name.
            writer.writeText(0, 1, sheetColumn(config, "tz_qiye", "qyzzjgdm"), "91000001X");
            const int column = sheetColumn(config, "tz_qiye", "tbsj");
            sheets::CellFormat format;
            format.numberFormat = c.format;
            // A double goes in as a number cell with the case's format, and a string goes in as a
            // text cell.
            if (const auto* number = std::get_if<double>(&c.cell))
                writer.writeNumber(0, 1, column, *number, format);
            else
                writer.writeText(0, 1, column, std::get<std::string>(c.cell));
            writer.close();
        }
        const auto result = importEntry(office, "20240101120000.xlsx", test::bytesOf(book));
        if (*c.stored) {
            EXPECT_FALSE(result.outcome.failed()) << result.outcome.fullText();
            EXPECT_EQ(scalar(office.db(), "SELECT tbsj FROM tz_qiye"), c.stored);
        } else {
            EXPECT_EQ(result.outcome.text, exchange::messages::kMergeFailed);
            EXPECT_NE(result.outcome.detail.find(c.message), std::string::npos) << result.outcome.detail;
            // A refused archive stores no enterprise at all.
            EXPECT_EQ(scalar(office.db(), "SELECT count(*) FROM tz_qiye"), "0");
        }
    }
}

// A row below the depot lands only under a parent that is stored once the
// archive is in, sent with it or stored before; otherwise the whole archive
// is refused, naming the row and the missing parent, and nothing changes.
TEST(SpreadsheetImport, ChildRowsNeedTheirParent)
{
    // Moves every child row to depot 002, which the office's stored enterprise has but the sent
    // spreadsheet does not.
    const std::string moveToDepot2 = "UPDATE tz_cangfang SET kdbm = '002'; UPDATE tz_aojian SET kdbm = '002';"
                                     " UPDATE tz_huowei SET kdbm = '002'; UPDATE tz_youguan SET kdbm = '002'";
    struct Case {
        const char* what;
        std::string entry; // the archive's file name
        std::string bytes;
        bool replace;      // the answer when the enterprise is stored
        const char* message; // empty: it lands
    };
    // Whether depot 002 survives depends on the answer. If the stored enterprise is kept, it still
    // holds the depot and the children land; if it is replaced, the stored rows go and the
    // warehouse has no parent. The depot code '1' matches neither '001' nor any stored depot.
    const Case cases[] = {
        {"a depot code typed as the number 1", "20240101120000.xlsx",
         test::uploadSpreadsheetBytes("91000001X", "UPDATE tz_huowei SET kdbm = '1'"), true,
         "工作表 货位信息 第 2 行（组织机构代码=91000001X，库区编号=1，仓房编号=001，廒间编号=001，货位编号=01）"
         "所属的廒间既不在数据包中，也不在库中"},
        {"children of a depot only the office holds, the stored enterprise kept", "20240101120000.xlsx",
         test::uploadSpreadsheetBytes("91000001X", moveToDepot2), false, ""},
        {"children of a depot only the office holds, the stored enterprise replaced", "20240101120000.xlsx",
         test::uploadSpreadsheetBytes("91000001X", moveToDepot2), true,
         "工作表 仓房信息 第 2 行（组织机构代码=91000001X，库区编号=002，仓房编号=001）所属的库区既不在数据包中，也不在库中"},
        {"a database copy whose positions name depot 1", "20240101120000.mdb",
         test::databaseCopyBytes({"91000001X"}, "UPDATE tz_huowei SET kdbm = '1'"), true,
         "货位记录（组织机构代码=91000001X，库区编号=1，仓房编号=001，廒间编号=001，货位编号=01）所属的廒间不在数据包中"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ExchangeFolder office(1);
        test::addEnterprise(office.db(), "91000001X", 2, 1);
        // A snapshot of the whole office folder, compared after a refusal.
        const auto before = test::folderState(office);
        const auto archive = office.dir() / "temp" / "upload.zip";
        test::writeZip(archive, {{c.entry, c.bytes}});
        const auto result = exchange::importUploadArchive(office.run(), office.db(), archive,
                                                          [&](const std::string&) { return c.replace; });
        fs::remove(archive);
        if (!*c.message) {
            EXPECT_FALSE(result.outcome.failed()) << result.outcome.fullText();
            // The warehouse moved to depot 002 landed under the stored depot.
            EXPECT_EQ(scalar(office.db(), "SELECT count(*) FROM tz_cangfang WHERE kdbm = '002'"), "1");
            continue;
        }
        EXPECT_EQ(result.outcome.text, exchange::messages::kMergeFailed);
        EXPECT_NE(result.outcome.detail.find(c.message), std::string::npos) << result.outcome.detail;
        EXPECT_EQ(test::folderState(office), before);
    }
}
