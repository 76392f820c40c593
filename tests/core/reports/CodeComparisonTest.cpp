/*
 * Tests the code comparison report from filter to output files. codeComparisonFilter turns a
 * summary level and region names into a filter. codeComparisonRows lists every cargo position and
 * tank under it, and codeComparisonCells formats one row into fourteen padded cells. The same rows
 * are written to an xlsx workbook in sheets of a chosen size and to a CSV file. A large survey
 * checks the list, and its pages from paginateCodeComparison and readCodeComparisonPage, against
 * plainJoin, a single SQL statement built here with the same conditions.
 */
#include "../documents/SurveyRows.h"
#include "support/WorkbookDump.h"
#include "db/Transaction.h"
#include "reports/CodeComparison.h"
#include "reports/CodeComparisonFiles.h"
#include "reports/CodeComparisonPages.h"
#include "reports/CodeComparisonWalk.h"
#include "text/Csv.h"
#include "text/Trim.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace veltora;
namespace fs = std::filesystem;

namespace {

// Adds an enterprise with its one depot, 001. qymc is "企业" followed by the code's first character,
// so "100000000" becomes "企业1".
void addEnterprise(db::Database& db, const std::string& code, const std::string& sheng, const std::string& shi,
                   const std::string& xian, const std::string& yqmc = "")
{
    test::insertRow(db, "tz_qiye", {{"qyzzjgdm", code}, {"qymc", "企业" + code.substr(0, 1)}, {"sheng", sheng},
                                    {"shi", shi}, {"xian", xian}, {"yqmc", yqmc}});
    test::insertRow(db, "tz_kudian", {{"qyzzjgdm", code}, {"kdbm", "001"}, {"kdmc", "一库"}});
}

void addWarehouse(db::Database& db, const std::string& code, const std::string& cf)
{
    test::insertRow(db, "tz_cangfang", {{"qyzzjgdm", code}, {"kdbm", "001"}, {"cfbm", cf}, {"cfmc", "仓" + cf}});
}

// Enterprise 2… has two positions, a position without its bay, a warehouse
// without positions and a tank whose code sorts before its positions;
// enterprise 1… in the same county (no bay record) sorts first; two enterprises in Xinjiang,
// one of them the corps'.
void fillSurvey(db::Database& db)
{
    addEnterprise(db, "200000000", "内蒙古自治区", "呼伦贝尔市", "阿荣旗");
    addWarehouse(db, "200000000", "001");
    addWarehouse(db, "200000000", "002");
    addWarehouse(db, "200000000", "003");
    test::insertRow(db, "tz_aojian",
                    {{"qyzzjgdm", "200000000"}, {"kdbm", "001"}, {"cfbm", "001"}, {"ajbh", "001"}, {"ajmc", "一廒"}});
    test::addPosition(db, "200000000", "001", "001", "001", "02");
    test::addPosition(db, "200000000", "001", "003", "009", "01"); // bay 009 has no record
    test::addTank(db, "200000000", "001", "001");
    // Position 01 is inserted after 02, so the expected order has to come from the codes rather
    // than from insertion order.
    test::addPosition(db, "200000000", "001", "001", "001", "01");

    addEnterprise(db, "100000000", "内蒙古自治区", "呼伦贝尔市", "阿荣旗");
    addWarehouse(db, "100000000", "001");
    test::addPosition(db, "100000000", "001", "001", "001", "01");

    // Enterprise 300 carries the corps yqmc. Enterprise 400 is in the same region without it, so a
    // corps filter must tell them apart.
    addEnterprise(db, "300000000", "新疆维吾尔自治区", "伊犁哈萨克自治州", "伊宁市", "新疆生产建设兵团");
    test::addTank(db, "300000000", "001", "005");
    addEnterprise(db, "400000000", "新疆维吾尔自治区", "伊犁哈萨克自治州", "伊宁市");
    test::addTank(db, "400000000", "001", "006");
}

std::vector<std::string> codes(const std::vector<reports::CodeComparisonRow>& rows)
{
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.push_back(r.wholeCode);
    return out;
}

} // namespace

TEST(CodeComparison, RegionFilterSortsByEnterpriseDepotKindAndCode)
{
    test::TestFolder folder;
    fillSurvey(folder.db());
    const auto rows = reports::codeComparisonRows(
        folder.db(), reports::codeComparisonFilter("国家汇总", "内蒙古自治区", "呼伦贝尔市", "阿荣旗"));
    // Each whole code joins enterprise (9), depot (3), warehouse (3), bay (3) and position (2).
    // For example, 200000000 + 001 + 003 + 000 + 01 gives the position whose bay is missing, with
    // "000" standing in for the bay. Warehouse 002 has no positions and yields no row. Tank 001
    // sorts after all positions of its depot even though its code is lower.
    EXPECT_EQ(codes(rows), (std::vector<std::string>{"10000000000100100001", "20000000000100100101",
                                                     "20000000000100100102", "20000000000100300001",
                                                     "20000000000100100001"}));
    const auto& missingBay = rows[3];
    // The missing bay leaves its name and code empty, while the warehouse name is still filled.
    EXPECT_EQ(missingBay.ajmc, "");
    EXPECT_EQ(missingBay.ajbh, "");
    EXPECT_EQ(missingBay.cfmc, "仓003");

    // A tank repeats its name in the warehouse, bay and position name columns and takes bay code
    // "000" and position code "01". Names are padded with two blanks on each side; codes are not.
    const auto tank = reports::codeComparisonCells(rows[4], 5);
    const std::array<std::string, 14> expected = {"5",          "内蒙古自治区", "呼伦贝尔市", "阿荣旗",
                                                  "  企业2  ",  "  一库  ",     "001",        "  油罐001  ",
                                                  "001",        "  油罐001  ",  "000",        "  油罐001  ",
                                                  "01",         "  20000000000100100001  "};
    EXPECT_EQ(tank, expected);
}

TEST(CodeComparison, EmptyProvinceListsEverythingAndOrganisationsTheirOwn)
{
    test::TestFolder folder;
    fillSurvey(folder.db());
    // A province of one blank counts as empty, so every row is listed: the five above plus the two
    // Xinjiang tanks.
    EXPECT_EQ(reports::codeComparisonRows(folder.db(), reports::codeComparisonFilter("国家汇总", " ", "", "")).size(),
              7u);
    const auto corps = reports::codeComparisonRows(
        folder.db(), reports::codeComparisonFilter("新疆生产建设兵团", "新疆维吾尔自治区", "", ""));
    // The corps level keeps only the enterprise whose yqmc names the corps.
    EXPECT_EQ(codes(corps), std::vector<std::string>{"30000000000100500001"});
    const auto province = reports::codeComparisonRows(
        folder.db(), reports::codeComparisonFilter("省级汇总", "新疆维吾尔自治区", "", ""));
    EXPECT_EQ(province.size(), 2u);
}

TEST(CodeComparison, RegionListsFollowTheLevel)
{
    test::TestFolder folder;
    // At corps level the province is fixed and locked, cities are open, and the counties follow
    // the first city.
    shell::SummaryScope corps{"新疆生产建设兵团", "", "", "", ""};
    auto choices = reports::initialRegionChoices(folder.db(), corps);
    EXPECT_EQ(choices.provinces, std::vector<std::string>{"新疆维吾尔自治区"});
    EXPECT_FALSE(choices.provinceEnabled);
    EXPECT_TRUE(choices.cityEnabled);
    EXPECT_FALSE(choices.cities.empty());
    EXPECT_EQ(choices.counties, reports::countiesOfCity(folder.db(), "新疆维吾尔自治区", choices.cities.front()));

    // At county level all three lists hold only the scope's own names, and none can be changed.
    shell::SummaryScope county{"县级汇总", "150721", "内蒙古自治区", "呼伦贝尔市", "阿荣旗"};
    choices = reports::initialRegionChoices(folder.db(), county);
    EXPECT_EQ(choices.cities, std::vector<std::string>{"呼伦贝尔市"});
    EXPECT_EQ(choices.counties, std::vector<std::string>{"阿荣旗"});
    EXPECT_FALSE(choices.cityEnabled || choices.countyEnabled || choices.provinceEnabled);

    shell::SummaryScope national{"国家汇总", "", "", "", ""};
    choices = reports::initialRegionChoices(folder.db(), national);
    // The fresh folder database already holds the province list.
    EXPECT_GT(choices.provinces.size(), 30u);
    EXPECT_TRUE(choices.provinceEnabled);
    EXPECT_TRUE(reports::citiesOfProvince(folder.db(), "无此省").empty());
}

// Rows go to the workbook as they come; the last one is drawn closed and a
// list longer than a sheet goes on in the next sheet under the same headings.
TEST(CodeComparison, WorkbookHoldsTrimmedTextWithLeadingZeros)
{
    test::TestFolder folder;
    fillSurvey(folder.db());
    const auto filter = reports::codeComparisonFilter("县级汇总", "内蒙古自治区", "呼伦贝尔市", "阿荣旗");
    const auto rows = reports::codeComparisonRows(folder.db(), filter);
    ASSERT_EQ(rows.size(), 5u);
    // Builds one workbook with a title, a unit line and a row limit per sheet, adds every row, and
    // returns the count that commit reports.
    auto write = [&](const fs::path& file, int sheetRows) {
        reports::CodeComparisonWorkbook book(file, "内蒙古自治区呼伦贝尔市阿荣旗代码对照汇总", "汇总单位：阿荣旗",
                                             sheetRows);
        for (const auto& row : rows)
            book.add(row);
        return book.commit();
    };
    const auto file = folder.dir() / "codes.xlsx";
    EXPECT_EQ(write(file, reports::CodeComparisonWorkbook::kSheetRows), rows.size());
    const auto book = test::WorkbookDump::read(file);
    // The unit line is on row 3, headings on row 4 and data from row 5, so five rows fill rows 5
    // to 9. Column N is the fourteenth.
    EXPECT_EQ(book.value("Sheet1", "A3"), "汇总单位：阿荣旗");
    EXPECT_EQ(book.value("Sheet1", "N4"), "整体编号");
    EXPECT_EQ(book.value("Sheet1", "E5"), "企业1");
    EXPECT_EQ(book.value("Sheet1", "G5"), "001");
    // Text format "@" keeps leading zeros such as "001" from being read as numbers.
    EXPECT_EQ(book.cells.at("Sheet1").at("G5").numberFormat, "@");
    EXPECT_EQ(book.value("Sheet1", "N9"), "20000000000100100001");
    EXPECT_FALSE(book.present("Sheet1", "A10"));
    EXPECT_EQ(book.prints.at("Sheet1").titleRows, "$4:$4");
    // The print area ends at the last data row.
    EXPECT_EQ(book.prints.at("Sheet1").area, "$A$1:$N$9");
    EXPECT_EQ(book.prints.at("Sheet1").orientation, "landscape");

    const auto split = folder.dir() / "split.xlsx";
    // With two rows per sheet, five rows make three sheets of 2, 2 and 1. Each sheet repeats the
    // heading row and continues the serial numbers, so Sheet2 starts at 3 and Sheet3 at 5.
    write(split, 2);
    const auto sheets = test::WorkbookDump::read(split);
    for (const char* sheet : {"Sheet1", "Sheet2", "Sheet3"}) {
        EXPECT_EQ(sheets.value(sheet, "N4"), "整体编号") << sheet;
        EXPECT_EQ(sheets.prints.at(sheet).titleRows, "$4:$4") << sheet;
    }
    EXPECT_EQ(sheets.value("Sheet2", "A5"), "3");
    EXPECT_EQ(sheets.value("Sheet3", "A5"), "5");
    EXPECT_EQ(sheets.value("Sheet3", "N5"), "20000000000100100001");
    EXPECT_FALSE(sheets.present("Sheet2", "A7"));

    const auto csv = folder.dir() / "codes.csv";
    // The CSV is read straight from the database with the same filter and returns the number of
    // rows written.
    EXPECT_EQ(reports::writeCodeComparisonCsv(folder.db(), filter, csv), rows.size());
    const auto lines = text::readCsvFile(csv);
    // One heading line plus five rows. Unlike the padded cells, the enterprise name comes back
    // trimmed.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5][13], "20000000000100100001");
    EXPECT_EQ(lines[1][4], "企业1");
}

namespace {

// The list as one plain statement: every cargo position and tank LEFT JOINed
// to its partners, the region conditions on the joined enterprise, sorted by
// the records' own codes.
std::vector<std::array<std::string, 14>> plainJoin(db::Database& db, const reports::CodeComparisonFilter& filter)
{
    std::vector<std::pair<std::string, std::string>> conditions;
    // Conditions apply only under a province. The county counts only together with a city; the
    // organisation needs only the province.
    if (!filter.province.empty()) {
        conditions.emplace_back("q.sheng", filter.province);
        if (!filter.city.empty())
            conditions.emplace_back("q.shi", filter.city);
        if (!filter.city.empty() && !filter.county.empty())
            conditions.emplace_back("q.xian", filter.county);
        if (!filter.organisation.empty())
            conditions.emplace_back("q.yqmc", filter.organisation);
    }
    std::string where;
    for (const auto& c : conditions)
        where += (where.empty() ? " WHERE " : " AND ") + c.first + " = ?";
    // kd and q are joined through cf, not through hw, so a position whose warehouse row is missing
    // loses its depot and enterprise too, and region conditions then exclude it. Positions are
    // kind 0 and tanks kind 1, so ordering by k1, k2 and then kind puts a depot's positions before
    // its tanks. A missing bay or position code becomes "000" in the whole code.
    const std::string sql =
        "SELECT * FROM (SELECT q.sheng, q.shi, q.xian, q.qymc, kd.kdmc, kd.kdbm, cf.cfmc, cf.cfbm, aj.ajmc, aj.ajbh, "
        "hw.hwmc, hw.hwbh, COALESCE(kd.qyzzjgdm, '') || COALESCE(kd.kdbm, '') || COALESCE(cf.cfbm, '') || "
        "COALESCE(aj.ajbh, '000') || COALESCE(hw.hwbh, '000'), 0 AS kind, hw.qyzzjgdm AS k1, hw.kdbm AS k2, "
        "hw.cfbm AS k3, hw.ajbh AS k4, hw.hwbh AS k5 FROM tz_huowei hw "
        "LEFT JOIN tz_aojian aj ON aj.ajbh = hw.ajbh AND aj.cfbm = hw.cfbm AND aj.kdbm = hw.kdbm "
        "AND aj.qyzzjgdm = hw.qyzzjgdm "
        "LEFT JOIN tz_cangfang cf ON cf.cfbm = hw.cfbm AND cf.kdbm = hw.kdbm AND cf.qyzzjgdm = hw.qyzzjgdm "
        "LEFT JOIN tz_kudian kd ON kd.kdbm = cf.kdbm AND kd.qyzzjgdm = cf.qyzzjgdm "
        "LEFT JOIN tz_qiye q ON q.qyzzjgdm = cf.qyzzjgdm" +
        where +
        " UNION ALL SELECT q.sheng, q.shi, q.xian, q.qymc, kd.kdmc, kd.kdbm, yg.ygmc, yg.ygbm, yg.ygmc, '000', "
        "yg.ygmc, '01', COALESCE(kd.qyzzjgdm, '') || COALESCE(kd.kdbm, '') || COALESCE(yg.ygbm, '') || '00001', 1, "
        "yg.qyzzjgdm, yg.kdbm, yg.ygbm, NULL, NULL FROM tz_youguan yg "
        "LEFT JOIN tz_kudian kd ON kd.kdbm = yg.kdbm AND kd.qyzzjgdm = yg.qyzzjgdm "
        "LEFT JOIN tz_qiye q ON q.qyzzjgdm = yg.qyzzjgdm" +
        where + ") ORDER BY k1, k2, kind, k3, k4, k5";
    auto query = db.prepare(sql);
    int i = 0;
    // The WHERE text appears in both arms of the UNION, so the same values are bound twice, in
    // order.
    for (int arm = 0; arm < 2; ++arm)
        for (const auto& c : conditions)
            query.bind(++i, c.second);
    std::vector<std::array<std::string, 14>> rows;
    while (query.step()) {
        std::array<std::string, 14> cells;
        // Serial numbers start at 1, matching codeComparisonCells.
        cells[0] = std::to_string(rows.size() + 1);
        for (int c = 0; c < 13; ++c)
            cells[std::size_t(c) + 1] = query.text(c);
        rows.push_back(cells);
    }
    return rows;
}

std::vector<std::array<std::string, 14>> cellsOf(const std::vector<reports::CodeComparisonRow>& rows)
{
    std::vector<std::array<std::string, 14>> out;
    for (const auto& row : rows) {
        // Cells are numbered from 1 in list order and trimmed so the padded names compare equal to
        // the plain join's raw text.
        auto cells = reports::codeComparisonCells(row, int(out.size()) + 1);
        for (auto& cell : cells)
            cell = text::trimmed(cell);
        out.push_back(cells);
    }
    return out;
}

// Three provinces of two cities of two counties, each county with two
// enterprises of two depots (three warehouses of two bays of two positions,
// and tanks in every other depot), and beside them the records a join
// must not lose or invent: a position whose bay, warehouse or enterprise is
// missing, codes left NULL, a tank without its depot, corps enterprises.
void fillWideSurvey(db::Database& db)
{
    // One transaction around the thousands of inserts.
    db::Transaction transaction(db);
    const char* provinces[] = {"河南省", "内蒙古自治区", "新疆维吾尔自治区"};
    // Codes count down from 100, so enterprises are inserted in the opposite order to how they
    // sort. Depots, warehouses, positions and tanks are likewise inserted out of order.
    int number = 100;
    for (int p = 0; p < 3; ++p)
        for (int c = 0; c < 2; ++c)
            for (int x = 0; x < 2; ++x)
                for (int e = 0; e < 2; ++e) {
                    const std::string code = std::to_string(number--) + "000000";
                    const std::string city = "市" + std::to_string(c), county = "县" + std::to_string(c) +
                                                                                    std::to_string(x);
                    test::insertRow(db, "tz_qiye", {{"qyzzjgdm", code}, {"qymc", "企业" + code}, {"sheng", provinces[p]},
                                                    {"shi", city}, {"xian", county},
                                                    {"yqmc", e == 1 && p == 2 ? "新疆生产建设兵团" : ""}});
                    for (const std::string kd : {"002", "001"}) {
                        test::insertRow(db, "tz_kudian", {{"qyzzjgdm", code}, {"kdbm", kd}, {"kdmc", "库" + kd}});
                        for (const std::string cf : {"003", "001", "002"}) {
                            test::insertRow(db, "tz_cangfang",
                                            {{"qyzzjgdm", code}, {"kdbm", kd}, {"cfbm", cf}, {"cfmc", "仓" + cf}});
                            for (const std::string aj : {"001", "002"}) {
                                test::insertRow(db, "tz_aojian", {{"qyzzjgdm", code}, {"kdbm", kd}, {"cfbm", cf},
                                                                  {"ajbh", aj}, {"ajmc", "廒" + aj}});
                                test::addPosition(db, code, kd, cf, aj, "02");
                                test::addPosition(db, code, kd, cf, aj, "01");
                            }
                        }
                        if (kd == "001")
                            test::addTank(db, code, kd, "002"), test::addTank(db, code, kd, "001");
                    }
                }
    const std::string some = "97000000"; // in 河南省 市0 县01
    test::addPosition(db, some, "001", "001", "009", "01"); // no bay 009
    test::addPosition(db, some, "001", "008", "001", "01"); // no warehouse 008
    test::addPosition(db, "00000000", "001", "001", "001", "01"); // no enterprise, no depot
    test::addTank(db, some, "007", "001");                  // no depot 007
    test::insertRow(db, "tz_huowei", {{"qyzzjgdm", some}, {"kdbm", "001"}, {"cfbm", "002"}, {"ajbh", db::Value{}},
                                      {"hwbh", "01"}}); // no bay code
    test::insertRow(db, "tz_huowei", {{"qyzzjgdm", some}, {"kdbm", "001"}, {"cfbm", "002"}, {"ajbh", "001"},
                                      {"hwbh", db::Value{}}}); // no position code
    test::insertRow(db, "tz_huowei", {{"qyzzjgdm", db::Value{}}, {"kdbm", "001"}, {"cfbm", "001"}, {"ajbh", "001"},
                                      {"hwbh", "01"}}); // no enterprise code
    transaction.commit();
}

} // namespace

// The list read as it is walked, and page by page (pages of several sizes,
// every page read on its own), equals the plain join at every kind of scope.
TEST(CodeComparison, PagesAndWalkEqualThePlainJoin)
{
    test::TestFolder folder;
    fillWideSurvey(folder.db());
    const struct {
        const char* scope;
        reports::CodeComparisonFilter filter;
    } cases[] = {
        {"national", {}},
        {"province", {"河南省", "", "", ""}},
        {"city", {"河南省", "市0", "", ""}},
        {"county", {"河南省", "市0", "县01", ""}},
        {"organisation", {"新疆维吾尔自治区", "", "", "新疆生产建设兵团"}},
        {"empty county", {"河南省", "市0", "县99", ""}},
    };
    // Case "empty county" names a county that has no enterprises, so it yields no rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope);
        const auto expected = plainJoin(folder.db(), c.filter);
        EXPECT_EQ(cellsOf(reports::codeComparisonRows(folder.db(), c.filter)), expected);
        // Page sizes of one row, a size that leaves an uneven last page, and one larger than most
        // scopes.
        for (std::size_t pageRows : {1u, 7u, 100u}) {
            SCOPED_TRACE(pageRows);
            const auto pages = reports::paginateCodeComparison(folder.db(), c.filter, pageRows);
            EXPECT_EQ(pages.rows, expected.size());
            std::vector<reports::CodeComparisonRow> read;
            for (std::size_t page = 0; page < pages.starts.size(); ++page) {
                const auto rows = reports::readCodeComparisonPage(folder.db(), pages, page);
                EXPECT_EQ(rows.size(), pages.rowsOf(page));
                // The row a page starts at must map back to that same page.
                EXPECT_EQ(pages.pageOf(pages.starts[page].row), page);
                read.insert(read.end(), rows.begin(), rows.end());
            }
            EXPECT_EQ(cellsOf(read), expected);
        }
    }
    // For county 01, each enterprise has 2 depots × 3 warehouses × 2 bays × 2 positions = 24 rows
    // plus 2 tanks, giving 26. Two enterprises make 52. Four more come from 97000000's extra rows:
    // the missing bay, the tank without a depot, the NULL bay code and the NULL position code. The
    // position without a warehouse loses its enterprise and drops out.
    EXPECT_EQ(plainJoin(folder.db(), {"河南省", "市0", "县01", ""}).size(), 2 * (2 * 3 * 2 * 2 + 2) + 4u);
}
