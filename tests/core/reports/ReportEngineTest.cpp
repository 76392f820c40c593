#include "PlantedSurvey.h"
#include "ReportOracle.h"
#include "model/SampleSurvey.h"
#include "reports/ReportEngine.h"
#include "reports/ReportGrid.h"
#include "reports/SummaryLevel.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>

using namespace veltora;
using namespace veltora::reports;

namespace {

struct NamedScope {
    const char* name;
    shell::SummaryScope scope;
};

const std::vector<NamedScope>& scopes()
{
    static const std::vector<NamedScope> all = {
        {"national", {"国家汇总", "", "", "", ""}},
        {"province 410000", {"省级汇总", "410000", "河南省", "", ""}},
        {"province 230000", {"省级汇总", "230000", "黑龙江省", "", ""}},
        {"province 650000", {"省级汇总", "650000", "新疆维吾尔自治区", "", ""}},
        {"province 460000", {"省级汇总", "460000", "海南省", "", ""}},
        {"city 4102", {"地级汇总", "410200", "河南省", "开封市", ""}},
        {"city 2301", {"地级汇总", "230100", "黑龙江省", "哈尔滨市", ""}},
        {"county 410204", {"县级汇总", "410204", "河南省", "开封市", "鼓楼区"}},
        {"county 230102", {"县级汇总", "230102", "黑龙江省", "哈尔滨市", "道里区"}},
        {"corps", {"新疆生产建设兵团", "", "", "", ""}},
        {"state farms", {"黑龙江省农垦总局", "", "", "", ""}},
        {"no level", {"", "", "", "", ""}},
    };
    return all;
}

ReportGrid gridOf(const ReportDefinition& d, const std::vector<ReportRow>& rows)
{
    return makeReportGrid(d, "标题", "汇总单位：", rows);
}

// Describes the first difference between the engine's grid and the oracle's.
std::string difference(const ReportGrid& engine, const ReportGrid& oracle)
{
    if (engine.rowCount() != oracle.rowCount())
        return "rows: engine " + std::to_string(engine.rowCount()) + ", oracle " + std::to_string(oracle.rowCount());
    for (int r = 0; r < engine.rowCount(); ++r)
        for (int c = 0; c < engine.columnCount(); ++c)
            if (engine.cells[r][c] != oracle.cells[r][c])
                return "row " + std::to_string(r) + " (" + oracle.cells[r][0] + ") column " + std::to_string(c) +
                       ": engine '" + engine.cells[r][c] + "', oracle '" + oracle.cells[r][c] + "'";
    if (engine.bodyKinds != oracle.bodyKinds)
        return "row kinds differ";
    return {};
}

void expectEngineAgreesWithOracle(db::Database& db, const std::vector<NamedScope>& levels)
{
    for (const auto& level : levels) {
        for (const auto& d : reportDefinitions()) {
            const auto engine = gridOf(d, buildReportRows(db, d, summaryLevel(level.scope)));
            const auto oracle = gridOf(d, test::oracleReportRows(db, d, level.scope));
            EXPECT_EQ(difference(engine, oracle), "") << "table " << d.table << ", " << level.name;
        }
    }
}

// A program folder with a small sample survey and the planted edge cases.
class SampleSurveyReports : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = std::make_unique<test::TestFolder>();
        model::generateSampleSurvey(folder_->db(), model::SampleScale::Small, 7);
        test::plantEdgeCases(folder_->db());
    }
    static void TearDownTestSuite() { folder_.reset(); }
    static std::unique_ptr<test::TestFolder> folder_;
};
std::unique_ptr<test::TestFolder> SampleSurveyReports::folder_;

TEST_F(SampleSurveyReports, EveryTableAgreesWithTheOracleAtEveryLevel)
{
    expectEngineAgreesWithOracle(folder_->db(), scopes());
}

TEST_F(SampleSurveyReports, TablesBuiltTogetherAgreeWithTablesBuiltAlone)
{
    std::vector<const ReportDefinition*> all;
    for (const auto& d : reportDefinitions())
        all.push_back(&d);
    for (const auto& level : scopes()) {
        const auto together = buildReports(folder_->db(), all, summaryLevel(level.scope));
        ASSERT_EQ(together.size(), all.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto alone = gridOf(*all[i], buildReportRows(folder_->db(), *all[i], summaryLevel(level.scope)));
            EXPECT_EQ(difference(gridOf(*all[i], together[i]), alone), "") << "table " << all[i]->table << ", "
                                                                           << level.name;
        }
    }
}

// Progress moves table by table while the rows are found and source by source
// while the records are read, never backwards, and ends at 1.
TEST_F(SampleSurveyReports, ProgressMovesByTheStepsOfTheBuild)
{
    std::vector<const ReportDefinition*> all;
    for (const auto& d : reportDefinitions())
        all.push_back(&d);
    std::vector<double> shares;
    buildReports(folder_->db(), all, summaryLevel({"国家汇总", "", "", "", ""}),
                 [&shares](double share) { shares.push_back(share); });
    ASSERT_FALSE(shares.empty());
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_GT(shares.front(), 0.0);
    EXPECT_LT(shares.front(), 0.01);
    EXPECT_EQ(shares.back(), 1.0);
    EXPECT_GE(std::set<double>(shares.begin(), shares.end()).size(), all.size() + 4); // the tables, the sources
}

TEST_F(SampleSurveyReports, NationalTablesCoverEveryProvinceAndCountTheSurvey)
{
    auto& db = folder_->db();
    const auto rows = buildReportRows(db, reportDefinition(1), summaryLevel(scopes()[0].scope));
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(rows.front().label, "北京市");
    const auto grid = gridOf(reportDefinition(1), rows);
    auto count = db.prepare("SELECT COUNT(*) FROM tz_qiye WHERE qyxzbh IN ('01','02','03','04','05','99')");
    count.step();
    // Every enterprise with a listed nature and a real province name is in 合计.
    auto stray = db.prepare("SELECT COUNT(*) FROM tz_qiye WHERE qyxzbh IN ('01','02','03','04','05','99') "
                            "AND sheng NOT IN (SELECT 名称 FROM province)");
    stray.step();
    EXPECT_EQ(grid.cells[grid.totalRow()][1], std::to_string(count.integer(0) - stray.integer(0)));
}

// Only the planted enterprises: values that can be worked out by hand.
class PlantedReports : public ::testing::Test {
protected:
    test::TestFolder folder;
    db::Database& db = folder.db();

    void SetUp() override { test::plantEdgeCases(db); }

    ReportGrid grid(int table, const shell::SummaryScope& scope)
    {
        const auto& d = reportDefinition(table);
        return gridOf(d, buildReportRows(db, d, summaryLevel(scope)));
    }
    static const std::vector<std::string>& row(const ReportGrid& g, const std::string& label)
    {
        for (int r = g.firstResultRow(); r < g.rowCount(); ++r)
            if (g.cells[r][0] == label + kLabelPadding)
                return g.cells[r];
        static const std::vector<std::string> none;
        ADD_FAILURE() << "no row " << label;
        return none;
    }
    static std::vector<std::string> labels(const ReportGrid& g)
    {
        std::vector<std::string> out;
        for (int r = g.firstResultRow(); r < g.rowCount(); ++r)
            out.push_back(g.cells[r][0]);
        return out;
    }
    static std::vector<std::string> cells(const std::vector<std::string>& row, int from = 1)
    {
        return {row.begin() + from, row.end()};
    }
};

const shell::SummaryScope kCounty{"县级汇总", "410204", "河南省", "开封市", "鼓楼区"};
const shell::SummaryScope kKaifeng{"地级汇总", "410200", "河南省", "开封市", ""};
const shell::SummaryScope kHenan{"省级汇总", "410000", "河南省", "", ""};
const shell::SummaryScope kHeilongjiang{"省级汇总", "230000", "黑龙江省", "", ""};
const shell::SummaryScope kXinjiang{"省级汇总", "650000", "新疆维吾尔自治区", "", ""};
const shell::SummaryScope kCorps{"新疆生产建设兵团", "", "", "", ""};

TEST_F(PlantedReports, EveryTableAgreesWithTheOracleAtEveryLevel)
{
    expectEngineAgreesWithOracle(db, scopes());
}

TEST_F(PlantedReports, CountyLevelListsEnterprisesOfTheSameNameApart)
{
    // Rule set A leaves out "新疆建设兵团" and, as NULL fails the test too,
    // an enterprise without yqmc; rule set B keeps both.
    const auto a = labels(grid(1, kCounty));
    EXPECT_EQ(a, (std::vector<std::string>{"开封粮库    ", "开封粮库    ", "无性质粮库    "}));
    const auto b = labels(grid(11, kCounty));
    EXPECT_EQ(b, (std::vector<std::string>{"开封粮库    ", "开封粮库    ", "无性质粮库    ", "未填公司粮库    ",
                                           "老兵团粮库    "}));
}

TEST_F(PlantedReports, EnterpriseTablesFollowTheirFiltersBandsAndUnits)
{
    struct Case {
        int table;
        int row; // result row at the county level: 0 P0000001A, 1 P0000002B, 2 P0000012M
        std::vector<std::string> cells;
    };
    const std::vector<Case> cases = {
        // A nature outside the six codes counts nowhere, not even in 合计.
        {1, 0, {"1", "2.5000", "1", "2.5000", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {1, 1, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        // Empty lsgx is in no group.
        {2, 1, {"0", "0", "0", "0", "0", "0", "0", "0"}},
        // Overlapping function flags count in each group.
        {4, 0, {"1", "2.5000", "1", "2.5000", "0", "0"}},
        {4, 1, {"0", "0", "0", "0", "1", "5.0000"}},
        // No nature: no count, but its capacity is in the capacity sums.
        {2, 2, {"0", "3.0000", "0", "0", "0", "3.0000", "0", "0"}},
        // 25000 is "≤2.5万吨", 50000 "2.5-5万吨"; no nature, no count.
        {6, 0, {"1", "1", "0", "0", "0"}},
        {6, 1, {"1", "0", "1", "0", "0"}},
        {6, 2, {"0", "0", "0", "0", "0"}},
        // 3000 is "≤0.3万吨", 50000 "≥5万吨".
        {7, 0, {"1", "1", "0", "0", "0"}},
        {7, 1, {"1", "0", "0", "0", "1"}},
        {8, 1, {"0", "3", "0", "0", "0"}},
        // 1500 m of siding show 1.500 km; 12345 t/h 1.2345; zero "0".
        {9, 0, {"1.500", "0", "0", "0", "1.2345", "0", "0"}},
        {9, 1, {"0", "0", "0", "0", "0", "0", "2.0000"}},
        // 500 t/h by rail: 0.0500.
        {10, 0, {"0.0500", "0", "0", "0", "0", "0", "0", "0"}},
    };
    for (const auto& c : cases) {
        const auto g = grid(c.table, kCounty);
        ASSERT_GT(g.rowCount(), g.firstResultRow() + c.row) << "table " << c.table;
        EXPECT_EQ(cells(g.cells[g.firstResultRow() + c.row]), c.cells) << "table " << c.table << " row " << c.row;
    }
}

TEST_F(PlantedReports, FacilityTablesFollowTheirColumnsAndBounds)
{
    struct Case {
        int table;
        std::vector<std::string> cells; // the row of P0000001A at the county level
    };
    const std::vector<Case> cases = {
        // 合计, 平房仓 01, 浅圆仓, 立筒仓, 地下仓 05 (NULL capacity), 楼房仓 04 (zero), …, 异型仓 06 last;
        // the code "66" is in no column and not in 合计.
        {11, {"1.2845", "0.0500", "0", "0", "0", "0", "0", "0", "0", "0", "1.2345"}},
        // Three tanks of class 03 count 3; class 09 nowhere.
        {12, {"0", "0", "3", "0", "0"}},
        {13, {"0", "0", "0.0300", "0", "0"}},
        {14, {"4", "1", "1", "1", "0", "0", "1"}},
        {16, {"3", "1", "1", "1", "0", "0", "0"}},
        {18, {"1.2345", "0", "0", "0.0500"}},
        // Empty szbj in neither column.
        {22, {"1.2845", "0"}},
        // Both flags: the capacity counts in both columns.
        {23, {"1.2845", "1.2345", "0", "0.0500", "0.0500", "0.0500"}},
        // Depots: 12345 t with flags > 0; NULL capacity adds nothing.
        {24, {"1.2345", "1.2345", "0", "0", "1.2345"}},
        {25, {"0.0300", "0.0100", "0.0200", "0"}},
        // 1980 is "1980年以前", 1990 and 1981 "1981年至1990年", 2011 "2011年至今", no year nowhere.
        {26, {"0", "1.2845", "0", "0", "0.1000"}},
        {27, {"0.0050", "0.0200", "0", "0", "0.0100"}},
    };
    for (const auto& c : cases) {
        const auto g = grid(c.table, kCounty);
        EXPECT_EQ(cells(g.cells[g.firstResultRow()]), c.cells) << "table " << c.table;
    }
}

TEST_F(PlantedReports, SameNamedCountiesCountUnderRuleSetBOnly)
{
    // City level: the 福州 鼓楼区 warehouse is summed into 开封's 鼓楼区 by name
    // (rule set B); rule set A also checks the region code.
    EXPECT_EQ(row(grid(11, kKaifeng), "鼓楼区")[2], "0.7500");  // 500 (P0000001A) + 7000 (福州)
    EXPECT_EQ(row(grid(24, kKaifeng), "鼓楼区")[1], "1.2345"); // 福州 and the code-less enterprise left out
    // P0000001A, P0000011L, P0000014P; not 福州, not the enterprise without xzqhdm.
    EXPECT_EQ(row(grid(1, kKaifeng), "鼓楼区")[1], "3");

    // Provincial level: heading row, then the province-administered county
    // indented by seven blanks (A) or six (B); by name the 山西 enterprise
    // whose county text reads 济源市 joins under rule set B.
    const auto a = grid(1, kHenan);
    const auto labelsA = labels(a);
    ASSERT_GE(labelsA.size(), 2u);
    EXPECT_EQ(labelsA[labelsA.size() - 2], "省直辖县    ");
    EXPECT_EQ(labelsA.back(), "       济源市    ");
    EXPECT_EQ(cells(a.cells[a.rowCount() - 2]), std::vector<std::string>(14, ""));
    EXPECT_EQ(a.cells[a.rowCount() - 1][1], "1");
    const auto b = grid(11, kHenan);
    EXPECT_EQ(b.cells[b.rowCount() - 1][0], "      济源市    ");
    EXPECT_EQ(b.cells[b.rowCount() - 1][3], "0.3000");
}

TEST_F(PlantedReports, SpecialProvincesGatherTheOrganisationInItsOwnRow)
{
    // 230000: the state farms' enterprise only in the organisation row; the
    // enterprise with NULL yqmc fails "yqmc <> organisation" and is in no row.
    const auto g = grid(1, kHeilongjiang);
    EXPECT_EQ(row(g, "哈尔滨市")[1], "1");
    EXPECT_EQ(row(g, "黑龙江省农垦总局")[1], "1");
    EXPECT_EQ(g.cells[g.totalRow()][1], "2");
    const auto labelsHlj = labels(g);
    const auto org = std::find(labelsHlj.begin(), labelsHlj.end(), "黑龙江省农垦总局    ");
    ASSERT_NE(org, labelsHlj.end());
    EXPECT_EQ(org[-1], "大兴安岭地区    "); // after the last city (2327)

    // 650000: no city named "省直辖县", so no heading row; 石河子市 follows the cities.
    const auto x = grid(11, kXinjiang);
    const auto labelsX = labels(x);
    EXPECT_EQ(std::count(labelsX.begin(), labelsX.end(), "省直辖县    "), 0);
    EXPECT_EQ(row(x, "新疆生产建设兵团")[1], "1.5000");
    EXPECT_EQ(row(x, "      石河子市")[1], "0");
    EXPECT_EQ(row(x, "乌鲁木齐市")[1], "0");

    // Table 5 has no organisation row: the corps counts in its city and its column.
    const auto t5 = grid(5, kXinjiang);
    const auto labels5 = labels(t5);
    EXPECT_EQ(std::count(labels5.begin(), labels5.end(), "新疆生产建设兵团    "), 0);
    EXPECT_EQ(cells(row(t5, "乌鲁木齐市")),
              (std::vector<std::string>{"1", "6.0000", "0", "0", "0", "0", "0", "0", "1", "6.0000", "0", "0"}));
}

TEST_F(PlantedReports, OrganisationLevelRowsAreItsBranches)
{
    const auto g = grid(1, kCorps);
    EXPECT_EQ(labels(g).size(), 14u);
    EXPECT_EQ(row(g, "第一师")[1], "1");
    // The branch missing from 分公司 is in no row and not in 总计.
    EXPECT_EQ(g.cells[g.totalRow()][1], "1");
}

TEST_F(PlantedReports, LabelSourceDecidesTheOrganisationRow)
{
    db.exec("DELETE FROM 分公司 WHERE 公司 = '黑龙江省农垦总局';"
            "INSERT INTO 汇总级别 (序号, 汇总级别) VALUES (7, '黑龙江省农垦总局');");
    expectEngineAgreesWithOracle(db, {{"province 230000", kHeilongjiang}});
    // 分公司: no row, so the state farms' enterprise is in no row and not in 总计.
    const auto byBranches = grid(11, kHeilongjiang);
    const auto l11 = labels(byBranches);
    EXPECT_EQ(std::count(l11.begin(), l11.end(), "黑龙江省农垦总局    "), 0);
    EXPECT_EQ(byBranches.cells[byBranches.totalRow()][1], "0");
    // 汇总级别: one row per matching row, each counted in 总计.
    const auto byLevels = grid(14, kHeilongjiang);
    const auto l14 = labels(byLevels);
    EXPECT_EQ(std::count(l14.begin(), l14.end(), "黑龙江省农垦总局    "), 2);
    EXPECT_EQ(byLevels.cells[byLevels.totalRow()][1], "2");
}

TEST_F(PlantedReports, WithoutALevelTheTableKeepsItsHeaderAndZeroTotals)
{
    for (const char* level : {"", "乡级汇总"}) {
        for (int table : {1, 9, 11}) {
            const auto g = grid(table, {level, "", "", "", ""});
            EXPECT_EQ(g.rowCount(), g.totalRow() + 1);
            EXPECT_EQ(g.cells[g.totalRow()][0], "总计");
            EXPECT_EQ(cells(g.cells[g.totalRow()]), std::vector<std::string>(g.columnCount() - 1, "0"));
        }
    }
}

} // namespace
