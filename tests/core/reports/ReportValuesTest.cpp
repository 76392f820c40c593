/*
 * Checks the report layer: the cell text for each value kind, column totals, the grid a report
 * lays out, the report definitions of tables 1 to 27, and the proposed file name. Each test calls
 * the functions directly with literal rows and compares the text they return, so no database is
 * involved. The grid test checks titles, headings, merged spans and row heights.
 */
#include "base/Failure.h"
#include "reports/ReportGrid.h"
#include "reports/ReportValues.h"

#include <gtest/gtest.h>

using namespace veltora;
using namespace veltora::reports;

namespace {

TEST(ReportValues, CellTextsFollowTheValueKind)
{
    // One row per input. The kind picks the scale, so 12345 as TenThousand gives "1.2345" with
    // four decimals and 1500 as Thousand gives "1.500" with three. A zero, integer or double,
    // gives a bare "0", while an empty string or an empty Value gives an empty text.
    struct Case {
        ValueKind kind;
        db::Value value;
        std::string text;
    };
    const std::vector<Case> cases = {
        {ValueKind::Whole, std::int64_t(12), "12"},
        {ValueKind::Whole, std::int64_t(0), "0"},
        {ValueKind::Whole, db::Value{}, ""},
        {ValueKind::TenThousand, std::int64_t(12345), "1.2345"},
        {ValueKind::TenThousand, std::int64_t(0), "0"},
        {ValueKind::TenThousand, 0.0, "0"},
        {ValueKind::TenThousand, std::int64_t(500), "0.0500"},
        {ValueKind::TenThousand, std::string(), ""},
        {ValueKind::TenThousand, db::Value{}, ""},
        {ValueKind::Thousand, std::int64_t(1500), "1.500"},
        {ValueKind::Thousand, std::int64_t(0), "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cellText(c.kind, c.value), c.text) << c.text;
}

// Builds a Region row labelled "甲"; the grid test expects that label to show as "甲" followed by
// four spaces.
ReportRow regionRow(std::vector<db::Value> values) { return {"甲", RowKind::Region, std::move(values)}; }

TEST(ReportValues, TotalsSkipTheHeadingRowAndShowZeroPlainly)
{
    const auto& d = reportDefinition(9); // thousand, whole and ten-thousand columns
    using I = std::int64_t;
    // The heading row holds seven empty Values and must add nothing. The column sums are 1500+1 =
    // 1501, shown as "1.501", 2+3 = 5, shown as "5", and 12345+5 = 12350, shown as "1.2350".
    std::vector<ReportRow> rows = {
        regionRow({I(1500), I(0), I(2), I(0), I(12345), I(0), I(0)}),
        {kHeadingRowLabel, RowKind::Heading, std::vector<db::Value>(7)},
        regionRow({I(1), I(0), I(3), I(0), I(5), I(0), I(0)}),
    };
    // Seven totals come back, one fewer than the eight columns table 9 declares in the definitions
    // test.
    EXPECT_EQ(totalTexts(d, rows), (std::vector<std::string>{"1.501", "0", "5", "0", "1.2350", "0", "0"}));
    // With no rows at all, every total is the plain "0".
    EXPECT_EQ(totalTexts(d, {}), std::vector<std::string>(7, "0"));
}

TEST(ReportValues, GridCarriesTitlesHeadingsAndMerges)
{
    const auto& d = reportDefinition(1);
    const auto g = makeReportGrid(d, "河南省Veltora汇总表---单位性质情况表", "汇总单位：河南省  ",
                                  {regionRow(std::vector<db::Value>(14, std::int64_t(0)))});
    // Cells are indexed [row][column] from zero. Rows 0 to 4 are the five fixed heading rows of
    // table 1, row 5 is the total row and row 6 the one region row.
    EXPECT_EQ(g.cells[0][0], "表 1");
    EXPECT_EQ(g.cells[1][0], "河南省Veltora汇总表---单位性质情况表");
    EXPECT_EQ(g.cells[2][0], "汇总单位：河南省  ");
    EXPECT_EQ(g.cells[2][12], "单位:户、万吨");
    EXPECT_EQ(g.cells[3][0], "地区");
    EXPECT_EQ(g.cells[3][13], "事业单位");
    EXPECT_EQ(g.cells[4][14], "仓容数量");
    EXPECT_EQ(g.cells[5][0], "总计");
    EXPECT_EQ(g.cells[6][0], "甲    ");
    // Each tuple is row, column, row span and column span. Both titles span all 15 columns, and
    // the third row splits into 12 columns plus the 3 holding the unit text. "地区" spans two
    // heading rows and "事业单位" two columns. Each span only has to exist, so extra spans or another
    // order still pass.
    const std::vector<std::tuple<int, int, int, int>> expected = {
        {0, 0, 1, 15}, {1, 0, 1, 15}, {2, 0, 1, 12}, {2, 12, 1, 3}, {3, 0, 2, 1}, {3, 1, 1, 2}, {3, 13, 1, 2}};
    for (const auto& [r, c, rs, cs] : expected) {
        bool found = false;
        for (const auto& s : g.spans)
            found = found || (s.row == r && s.column == c && s.rowSpan == rs && s.columnSpan == cs);
        EXPECT_TRUE(found) << r << "," << c;
    }
    // There is one height per grid row, seven in all, and bodyRows counts only the total row and
    // the region row.
    EXPECT_EQ(g.rowHeights, (std::vector<int>{50, 30, 30, 40, 50, 30, 21}));
    EXPECT_EQ(bodyRows(g).size(), 2u);
}

TEST(ReportValues, DefinitionsMatchTheTablesOfTheMenu)
{
    // table: columns, window class, heading row count, first heading after "地区"
    struct Case {
        int table, columns, windowClass, fixedRows;
        std::string firstHeading, lastHeading;
    };
    // Window classes follow the table numbers up to 10 and differ after that; for example, table
    // 11 uses class 12 and table 24 uses class 11.
    const std::vector<Case> cases = {
        {1, 15, 1, 5, "合计", "仓容数量"},        {2, 9, 2, 5, "合计", "仓容数量"},
        {3, 13, 3, 5, "合计", "仓容数量"},        {4, 7, 4, 5, "物流节点", "仓容数量"},
        {5, 13, 5, 5, "合计", "仓容数量"},        {6, 6, 6, 4, "合计", "≥10万吨"},
        {7, 6, 7, 4, "合计", "≥5万吨"},          {8, 6, 8, 4, "从业人员", "其中：持证粮油质量检验员"},
        {9, 8, 9, 5, "物流设施", "地坪"},         {10, 9, 10, 5, "接收能力", "其他"},
        {11, 12, 12, 4, "合计", "异型仓"},        {12, 6, 13, 4, "小于500吨", "10000吨以上"},
        {13, 6, 14, 4, "小于500吨", "10000吨以上"}, {14, 8, 16, 4, "合计", "其他"},
        {15, 8, 15, 4, "合计", "其他"},           {16, 8, 18, 4, "合计", "其他"},
        {17, 8, 17, 4, "合计", "其他"},           {18, 5, 19, 4, "已装粮", "占作他用"},
        {19, 5, 20, 4, "已装油", "占作他用"},     {20, 8, 21, 4, "合计", "其他"},
        {21, 8, 22, 4, "合计", "其他"},           {22, 3, 23, 4, "散装", "包装"},
        {23, 7, 24, 4, "计算机测温", "其他"},     {24, 6, 11, 4, "业务管理系统", "其他管理系统"},
        {25, 5, 25, 4, "加热设备", "其他"},       {26, 6, 26, 4, "1980年以前", "2011年至今"},
        {27, 6, 27, 4, "1980年以前", "2011年至今"},
    };
    for (const auto& c : cases) {
        const auto& d = reportDefinition(c.table);
        EXPECT_EQ(d.columnCount(), c.columns) << c.table;
        EXPECT_EQ(d.windowClass, c.windowClass) << c.table;
        EXPECT_EQ(d.fixedRows, c.fixedRows) << c.table;
        EXPECT_EQ(d.headings.at(1).text, c.firstHeading) << c.table;
        EXPECT_EQ(d.headings.back().text, c.lastHeading) << c.table;
        // widths has one entry fewer than the columns and sheetFormats one per column. Every part
        // number of a merged column lies in 1 to columns-1, never 0.
        EXPECT_EQ(int(d.widths.size()), c.columns - 1) << c.table;
        EXPECT_EQ(int(d.sheetFormats.size()), c.columns) << c.table;
        EXPECT_LT(d.unitColumn, c.columns) << c.table;
        for (const auto& m : d.columns)
            for (int part : m.parts)
                EXPECT_TRUE(part >= 1 && part < c.columns) << c.table;
    }
    // Only tables 1 to 27 exist, so asking for 28 throws Failure.
    EXPECT_THROW(reportDefinition(28), Failure);
}

TEST(ReportValues, ProposedFileNameNamesTheRegionOrTheOrganisation)
{
    // The two numbers are zero-padded to two digits. A "省级汇总" takes its name from the third field,
    // a "县级汇总" joins the third, fourth and fifth fields, and a "国家汇总" is named "全国".
    EXPECT_EQ(proposedFileName({"省级汇总", "410000", "河南省", "", ""}, "Veltora汇总表--设备情况表", 3, 7),
              "河南省Veltora汇总表--设备情况表(03-07)");
    // Any other first field names the file itself after its spaces are trimmed, and the "x" in the
    // third field below is ignored. With all fields empty, only the title and the numbers remain.
    EXPECT_EQ(proposedFileName({" 新疆生产建设兵团 ", "", "", "", ""}, "T", 12, 24), "新疆生产建设兵团T(12-24)");
    EXPECT_EQ(proposedFileName({"黑龙江省农垦总局", "", "x", "", ""}, "T", 1, 1), "黑龙江省农垦总局T(01-01)");
    EXPECT_EQ(proposedFileName({"国家汇总", "", "", "", ""}, "T", 1, 1), "全国T(01-01)");
    EXPECT_EQ(proposedFileName({"县级汇总", "410204", "河南省", "开封市", "鼓楼区"}, "T", 1, 1), "河南省开封市鼓楼区T(01-01)");
    EXPECT_EQ(proposedFileName({}, "T", 1, 1), "T(01-01)");
}

} // namespace
