/*
 * Tests writeSummaryWorkbook, which turns one enterprise's survey rows into a workbook with an
 * enterprise sheet, one sheet per depot and three lists. The helpers below insert an enterprise,
 * depots out of code order, warehouses of two types, bays, positions and a tank. Each test writes
 * the workbook, reads it back with WorkbookDump, and checks sheet order, print setup and cell
 * values, including cells that must stay empty. Two further tests cover an enterprise without
 * depots and an unknown one.
 */
#include "base/Failure.h"
#include "SurveyRows.h"
#include "support/WorkbookDump.h"
#include "documents/SummaryWorkbook.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace veltora;

namespace {

const std::string kCode = "111111111";

// The tbsj value prints without its time, in J33 and in the list footers.
void addEnterprise(db::Database& db, const std::string& code)
{
    test::insertRow(db, "tz_qiye",
                    {{"qyzzjgdm", code}, {"qymc", "测试粮库"}, {"tbr", "张三"}, {"shr", "李四"},
                     {"tbsj", "2026-03-05 10:00:00"}, {"gnsx_wljd", std::int64_t{1}}, {"gnsx_qt", std::int64_t{1}},
                     {"bzzj_shi", std::int64_t{1}}, {"zdmj", std::int64_t{5000}}, {"ywglxt_y", std::int64_t{2}}});
}

// Always writes under kCode; bulk and thermometry go in as 0 or 1, and only warehouse 001/001 has
// them set.
void addWarehouse(db::Database& db, const std::string& kd, const std::string& cf, const std::string& type,
                  std::int64_t capacity, std::int64_t bulk, std::int64_t thermometry)
{
    test::insertRow(db, "tz_cangfang",
                    {{"qyzzjgdm", kCode}, {"kdbm", kd}, {"cfbm", cf}, {"cfmc", "仓" + cf}, {"cflxbh", type},
                     {"cfztbh", "01"}, {"szbj", bulk}, {"shjcr", capacity}, {"jsjcw", thermometry}});
}

// Three depots inserted out of order; warehouses of types 01 and 02 only.
void fillThreeDepots(db::Database& db)
{
    addEnterprise(db, kCode);
    test::insertRow(db, "tz_kudian", {{"qyzzjgdm", kCode}, {"kdbm", "003"}, {"kdmc", "三库"}});
    // A qyjd of 0.0 leaves G4 of depot 001's sheet empty; depot 002's 123.45678 prints with four
    // decimals as 123.4568, and its zero qywd leaves J4 empty.
    test::insertRow(db, "tz_kudian", {{"qyzzjgdm", kCode}, {"kdbm", "001"}, {"kdmc", "一库"}, {"qyjd", 0.0}});
    test::insertRow(db, "tz_kudian",
                    {{"qyzzjgdm", kCode}, {"kdbm", "002"}, {"kdmc", "二库"}, {"qyjd", 123.45678}, {"qywd", 0.0}});
    addWarehouse(db, "001", "001", "01", 1000, 1, 1);
    addWarehouse(db, "001", "002", "01", 500, 0, 0);
    // Warehouse types 01 and 02 only: the enterprise sheet counts two of type 01 holding 1000 +
    // 500 = 1500 and one of type 02 holding 300, and leaves column L empty.
    addWarehouse(db, "002", "001", "02", 300, 0, 0);
    for (const auto& [kd, cf] : {std::pair{"001", "001"}, std::pair{"002", "001"}})
        test::insertRow(db, "tz_aojian", {{"qyzzjgdm", kCode}, {"kdbm", kd}, {"cfbm", cf}, {"ajbh", "001"}});
    // Positions are inserted out of order; the list shows depot 001's positions 01 then 02, then
    // its tank, then depot 002.
    test::addPosition(db, kCode, "002", "001", "001", "01");
    test::addPosition(db, kCode, "001", "001", "001", "02");
    test::addPosition(db, kCode, "001", "001", "001", "01");
    test::addTank(db, kCode, "001", "101", {{"ygggbh", "01"}, {"shjgr", std::int64_t{50}}, {"jrzz", std::int64_t{1}}});
}

} // namespace

TEST(SummaryWorkbook, EnterpriseWithThreeDepots)
{
    test::TestFolder folder;
    fillThreeDepots(folder.db());
    // Measurements are stored as REAL: whole ones print without ".0".
    folder.db().exec("UPDATE tz_cangfang SET cncd = 24.0, cnkd = 12.5 WHERE kdbm = '001' AND cfbm = '001'");
    const fs::path target = folder.dir() / "summary.xlsx";
    // Returns 3 for this data; an enterprise without depots gives 0.
    EXPECT_EQ(documents::writeSummaryWorkbook(folder.db(), kCode, target), 3);
    const auto book = test::WorkbookDump::read(target);
    // Depot sheets are named by code and come in code order, though depot 003 was inserted first.
    EXPECT_EQ(book.sheets, (std::vector<std::string>{"企业汇总表", "库区汇总表-001", "库区汇总表-002", "库区汇总表-003",
                                                    "货位及油罐清单", "仓房清单", "油罐清单"}));
    // Every sheet prints on A4 one page wide; the lists repeat their heading rows.
    for (const auto& [sheet, titleRows] : std::vector<std::pair<std::string, std::string>>{
             {"企业汇总表", "-"}, {"货位及油罐清单", "$4:$4"}, {"仓房清单", "$4:$5"}, {"油罐清单", "$4:$5"}}) {
        EXPECT_EQ(book.prints.at(sheet).paper, "9") << sheet;
        EXPECT_EQ(book.prints.at(sheet).fitWidth, "1") << sheet;
        EXPECT_EQ(book.prints.at(sheet).titleRows, titleRows) << sheet;
    }
    EXPECT_EQ(book.prints.at("仓房清单").orientation, "landscape");

    // A nullptr value asks that the cell not be present at all, so fields left unset must print
    // nothing, not even an empty text.
    struct Case {
        const char* sheet;
        const char* cell;
        const char* value; // nullptr: the cell holds nothing
    } cases[] = {
        {"企业汇总表", "B3", "测试粮库"},   {"企业汇总表", "I3", "111111111"}, {"企业汇总表", "R4", "是"},
        {"企业汇总表", "M5", "物流节点,其它"}, {"企业汇总表", "D13", "5000"}, {"企业汇总表", "G18", "3"},
        {"企业汇总表", "G20", "1"},          {"企业汇总表", "G21", "有"},      {"企业汇总表", "G22", "没有"},
        {"企业汇总表", "J10", "2"},          {"企业汇总表", "J11", "1500"},    {"企业汇总表", "K10", "1"},
        {"企业汇总表", "K11", "300"},        {"企业汇总表", "L10", nullptr},   {"企业汇总表", "L11", nullptr},
        {"企业汇总表", "J13", "3"},          {"企业汇总表", "K13", nullptr},   {"企业汇总表", "R13", "800"},
        {"企业汇总表", "S13", "1000"},       {"企业汇总表", "J21", "1000"},    {"企业汇总表", "K21", nullptr},
        {"企业汇总表", "J24", "1"},          {"企业汇总表", "J25", "50"},      {"企业汇总表", "Q30", "50"},
        {"企业汇总表", "R30", nullptr},      {"企业汇总表", "B33", "张三"},    {"企业汇总表", "J33", "2026-03-05"},
        {"库区汇总表-001", "B3", "一库"},    {"库区汇总表-001", "G3", "001"},  {"库区汇总表-001", "G4", nullptr},
        {"库区汇总表-001", "J10", "2"},      {"库区汇总表-001", "K10", nullptr}, {"库区汇总表-001", "G18", "2"},
        {"库区汇总表-001", "G20", "1"},      {"库区汇总表-002", "G4", "123.4568"}, {"库区汇总表-002", "J4", nullptr},
        {"库区汇总表-002", "K11", "300"},    {"库区汇总表-002", "G20", "0"},   {"库区汇总表-003", "G18", "0"},
        {"库区汇总表-003", "J10", nullptr},
        // Positions of a depot first, then its tanks; the footer after the last line.
        {"货位及油罐清单", "C3", "测试粮库"}, {"货位及油罐清单", "A5", "1"},
        {"货位及油罐清单", "J5", "11111111100100100101"}, {"货位及油罐清单", "J6", "11111111100100100102"},
        {"货位及油罐清单", "D7", "油罐101"}, {"货位及油罐清单", "E7", "101"}, {"货位及油罐清单", "G7", "000"},
        {"货位及油罐清单", "I7", "01"},      {"货位及油罐清单", "J7", "11111111100110100001"},
        {"货位及油罐清单", "B8", "二库"},    {"货位及油罐清单", "A9", "填报人："}, {"货位及油罐清单", "B9", "张三"},
        {"货位及油罐清单", "D9", "李四"},    {"货位及油罐清单", "F9", "2026-03-05"},
        {"货位及油罐清单", "I9", "调查日期："}, {"货位及油罐清单", "A10", nullptr},
        {"仓房清单", "O3", "111111111"},    {"仓房清单", "D6", "001"},        {"仓房清单", "I6", "1000"},
        {"仓房清单", "J6", "24"},           {"仓房清单", "K6", "12.5"},
        {"仓房清单", "S6", "有"},           {"仓房清单", "S7", nullptr},      {"仓房清单", "B8", "二库"},
        {"仓房清单", "B9", "填报人："},     {"仓房清单", "N9", "调查日期："},
        {"油罐清单", "N3", "111111111"},    {"油罐清单", "D6", "101"},        {"油罐清单", "O6", "有"},
        {"油罐清单", "P6", nullptr},        {"油罐清单", "G7", "填报日期："}, {"油罐清单", "H7", "2026-03-05"},
    };
    // An absent cell is reported with whatever value the dump gives, to show what was written
    // instead.
    for (const auto& c : cases) {
        if (c.value)
            EXPECT_EQ(book.value(c.sheet, c.cell), c.value) << c.sheet << " " << c.cell;
        else
            EXPECT_FALSE(book.present(c.sheet, c.cell)) << c.sheet << " " << c.cell << " = " << book.value(c.sheet, c.cell);
    }
    // Codes keep their leading zeros: the list lines are text.
    EXPECT_EQ(book.cells.at("货位及油罐清单").at("C5").numberFormat, "@");
    // D6 is the first line of 仓房清单, whose heading takes rows 4 and 5.
    EXPECT_EQ(book.cells.at("仓房清单").at("D6").numberFormat, "@");
}

TEST(SummaryWorkbook, EnterpriseWithoutDepotsKeepsTheBlankDepotSheet)
{
    test::TestFolder folder;
    addEnterprise(folder.db(), kCode);
    const fs::path target = folder.dir() / "summary.xlsx";
    // No depots gives 0, and the workbook still carries one depot sheet, unnumbered and blank.
    EXPECT_EQ(documents::writeSummaryWorkbook(folder.db(), kCode, target), 0);
    const auto book = test::WorkbookDump::read(target);
    EXPECT_EQ(book.sheets,
              (std::vector<std::string>{"企业汇总表", "库区汇总表", "货位及油罐清单", "仓房清单", "油罐清单"}));
    EXPECT_FALSE(book.present("库区汇总表", "B3"));
    EXPECT_FALSE(book.present("库区汇总表", "G18"));
    EXPECT_EQ(book.value("企业汇总表", "G18"), "0");
    // With no lines, each list's footer takes the first line row: row 5 below one heading row, row
    // 6 below two.
    EXPECT_EQ(book.value("货位及油罐清单", "A5"), "填报人：");
    EXPECT_EQ(book.value("仓房清单", "B6"), "填报人：");
    EXPECT_EQ(book.value("油罐清单", "B6"), "填报人：");
    EXPECT_EQ(book.value("油罐清单", "K6"), "调查人：");
}

TEST(SummaryWorkbook, UnknownEnterpriseWritesNothing)
{
    test::TestFolder folder;
    const fs::path target = folder.dir() / "summary.xlsx";
    // An enterprise code with no row throws Failure before any file is created.
    EXPECT_THROW(documents::writeSummaryWorkbook(folder.db(), kCode, target), Failure);
    EXPECT_FALSE(fs::exists(target));
}
