#include "../documents/SurveyRows.h"
#include "support/WorkbookDump.h"
#include "reports/CodeComparison.h"
#include "text/Csv.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace veltora;

namespace {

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
    test::addPosition(db, "200000000", "001", "001", "001", "01");

    addEnterprise(db, "100000000", "内蒙古自治区", "呼伦贝尔市", "阿荣旗");
    addWarehouse(db, "100000000", "001");
    test::addPosition(db, "100000000", "001", "001", "001", "01");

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
    EXPECT_EQ(codes(rows), (std::vector<std::string>{"10000000000100100001", "20000000000100100101",
                                                     "20000000000100100102", "20000000000100300001",
                                                     "20000000000100100001"}));
    const auto& missingBay = rows[3];
    EXPECT_EQ(missingBay.ajmc, "");
    EXPECT_EQ(missingBay.ajbh, "");
    EXPECT_EQ(missingBay.cfmc, "仓003");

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
    EXPECT_EQ(reports::codeComparisonRows(folder.db(), reports::codeComparisonFilter("国家汇总", " ", "", "")).size(),
              7u);
    const auto corps = reports::codeComparisonRows(
        folder.db(), reports::codeComparisonFilter("新疆生产建设兵团", "新疆维吾尔自治区", "", ""));
    EXPECT_EQ(codes(corps), std::vector<std::string>{"30000000000100500001"});
    const auto province = reports::codeComparisonRows(
        folder.db(), reports::codeComparisonFilter("省级汇总", "新疆维吾尔自治区", "", ""));
    EXPECT_EQ(province.size(), 2u);
}

TEST(CodeComparison, RegionListsFollowTheLevel)
{
    test::TestFolder folder;
    shell::SummaryScope corps{"新疆生产建设兵团", "", "", "", ""};
    auto choices = reports::initialRegionChoices(folder.db(), corps);
    EXPECT_EQ(choices.provinces, std::vector<std::string>{"新疆维吾尔自治区"});
    EXPECT_FALSE(choices.provinceEnabled);
    EXPECT_TRUE(choices.cityEnabled);
    EXPECT_FALSE(choices.cities.empty());
    EXPECT_EQ(choices.counties, reports::countiesOfCity(folder.db(), "新疆维吾尔自治区", choices.cities.front()));

    shell::SummaryScope county{"县级汇总", "150721", "内蒙古自治区", "呼伦贝尔市", "阿荣旗"};
    choices = reports::initialRegionChoices(folder.db(), county);
    EXPECT_EQ(choices.cities, std::vector<std::string>{"呼伦贝尔市"});
    EXPECT_EQ(choices.counties, std::vector<std::string>{"阿荣旗"});
    EXPECT_FALSE(choices.cityEnabled || choices.countyEnabled || choices.provinceEnabled);

    shell::SummaryScope national{"国家汇总", "", "", "", ""};
    choices = reports::initialRegionChoices(folder.db(), national);
    EXPECT_GT(choices.provinces.size(), 30u);
    EXPECT_TRUE(choices.provinceEnabled);
    EXPECT_TRUE(reports::citiesOfProvince(folder.db(), "无此省").empty());
}

TEST(CodeComparison, WorkbookHoldsTrimmedTextWithLeadingZeros)
{
    test::TestFolder folder;
    fillSurvey(folder.db());
    const auto rows = reports::codeComparisonRows(
        folder.db(), reports::codeComparisonFilter("县级汇总", "内蒙古自治区", "呼伦贝尔市", "阿荣旗"));
    const auto file = folder.dir() / "codes.xlsx";
    reports::writeCodeComparisonWorkbook(rows, "内蒙古自治区呼伦贝尔市阿荣旗代码对照汇总", "汇总单位：阿荣旗", file);
    const auto book = test::WorkbookDump::read(file);
    EXPECT_EQ(book.value("Sheet1", "A3"), "汇总单位：阿荣旗");
    EXPECT_EQ(book.value("Sheet1", "N4"), "整体编号");
    EXPECT_EQ(book.value("Sheet1", "E5"), "企业1");
    EXPECT_EQ(book.value("Sheet1", "G5"), "001");
    EXPECT_EQ(book.cells.at("Sheet1").at("G5").numberFormat, "@");
    EXPECT_EQ(book.value("Sheet1", "N9"), "20000000000100100001");
    EXPECT_FALSE(book.present("Sheet1", "A10"));
    EXPECT_EQ(book.prints.at("Sheet1").titleRows, "$4:$4");
    EXPECT_EQ(book.prints.at("Sheet1").area, "$A$1:$N$9");
    EXPECT_EQ(book.prints.at("Sheet1").orientation, "landscape");

    const auto csv = folder.dir() / "codes.csv";
    EXPECT_EQ(reports::writeCodeComparisonCsv(
                  folder.db(), reports::codeComparisonFilter("县级汇总", "内蒙古自治区", "呼伦贝尔市", "阿荣旗"), csv),
              rows.size());
    const auto lines = text::readCsvFile(csv);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5][13], "20000000000100100001");
    EXPECT_EQ(lines[1][4], "企业1");
}
