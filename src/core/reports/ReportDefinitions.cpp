// The 27 summary tables as data: headings, measures, units, widths and
// sheet formats of each.
#include "reports/ReportDefinition.h"
#include "base/Failure.h"

#include <stdexcept>

namespace veltora::reports {

namespace {

using Op = Condition::Op;
using Agg = MeasureColumn::Aggregate;

// Four decimals, matching values shown in ten-thousands (ValueKind::TenThousand); it is the sheet
// format of capacity and other ten-thousand columns.
constexpr std::string_view kTenThousandFormat = "0.0000";

// An integer literal such as 0 or 1 selects the int64 overload and a quoted code the string one,
// so flags compare as numbers and codes as text.
Condition eq(std::string_view column, std::string_view code) { return {column, Op::Equal, code}; }
Condition eq(std::string_view column, std::int64_t value) { return {column, Op::Equal, value}; }

// The builders fill MeasureColumn in declaration order: aggregate, column, filter, kind, parts.
// Counts are always Whole, and only totals carry parts.
MeasureColumn countOf(std::string_view column, std::vector<Condition> filter = {})
{
    return {Agg::CountNonNull, column, std::move(filter), ValueKind::Whole, {}};
}
MeasureColumn countAll(std::vector<Condition> filter = {})
{
    return {Agg::CountAll, {}, std::move(filter), ValueKind::Whole, {}};
}
MeasureColumn sumOf(std::string_view column, ValueKind kind, std::vector<Condition> filter = {})
{
    return {Agg::Sum, column, std::move(filter), kind, {}};
}
// `parts` are grid column numbers from 1, not indexes into columns; the engine adds
// row.values[part − 1] for each one.
MeasureColumn totalOf(ValueKind kind, std::vector<int> parts)
{
    return {Agg::TotalOf, {}, {}, kind, std::move(parts)};
}

// One format per grid column from 0, so the region column 0 gets it too; an empty format leaves
// every column without one.
std::vector<std::string_view> formatEverywhere(int columnCount, std::string_view format)
{
    return std::vector<std::string_view>(std::size_t(columnCount), format);
}

// "0.0000" in the even columns (0, 2, 4 …): the capacities of count/capacity pairs.
std::vector<std::string_view> formatEvenColumns(int columnCount)
{
    // Example: table 1's 15 columns get "0.0000" at 0, 2, …, 14 and "" at the odd ones, which hold
    // the counts.
    std::vector<std::string_view> f(static_cast<std::size_t>(columnCount));
    for (int c = 0; c < columnCount; c += 2)
        f[std::size_t(c)] = kTenThousandFormat;
    return f;
}

// A column heading and the conditions a record must all pass to be counted or summed under it.
struct Group {
    std::string_view heading;
    std::vector<Condition> filter;
};

// Tables 1–5: "地区" over rows 3–4, one group heading over each pair of
// columns, "企业数量" (count) and "仓容数量" (capacity) below; an optional
// "合计" pair first that adds up the other pairs.
void fillPairs(ReportDefinition& d, bool withTotal, const std::vector<Group>& groups)
{
    // Two heading rows, hence five fixed rows.
    d.fixedRows = 5;
    // Spans rows 3–4 in column 0.
    d.headings.push_back({3, 0, "地区", 2, 1});
    int column = 1;
    auto addHeading = [&](std::string_view text) {
        // The group heading spans its two columns in row 3, with the two sub-headings beneath it
        // in row 4.
        d.headings.push_back({3, column, text, 1, 2});
        d.headings.push_back({4, column, "企业数量"});
        d.headings.push_back({4, column + 1, "仓容数量"});
        column += 2;
    };
    if (withTotal) {
        // The total pair is added before the groups and takes columns 1–2, so group g's count
        // lands at 3 + 2g and its capacity at 4 + 2g. Example: table 1's six groups give counts 3,
        // 5, …, 13 and capacities 4, 6, …, 14.
        std::vector<int> counts, capacities;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            counts.push_back(3 + 2 * int(g));
            capacities.push_back(4 + 2 * int(g));
        }
        addHeading("合计");
        d.columns.push_back(totalOf(ValueKind::Whole, counts));
        d.columns.push_back(totalOf(ValueKind::TenThousand, capacities));
    }
    for (const auto& g : groups) {
        addHeading(g.heading);
        // Each group adds a count of records with non-NULL qyxzbh and a sum of cfzcr in
        // ten-thousands, both under the group's filter.
        d.columns.push_back(countOf("qyxzbh", g.filter));
        d.columns.push_back(sumOf("cfzcr", ValueKind::TenThousand, g.filter));
    }
    // Set last because columnCount depends on the columns just added.
    d.sheetFormats = formatEvenColumns(d.columnCount());
}

// One heading row: "地区", then one heading per measure column.
void fillSingleRow(ReportDefinition& d, const std::vector<std::pair<std::string_view, MeasureColumn>>& columns)
{
    // One heading row, hence four fixed rows; the sheet formats are left to the caller.
    d.fixedRows = 4;
    d.headings.push_back({3, 0, "地区"});
    int column = 1;
    for (const auto& [heading, measure] : columns) {
        // Headings and measures stay aligned: the i-th pair goes to grid column i + 1.
        d.headings.push_back({3, column++, heading});
        d.columns.push_back(measure);
    }
}

// Fields not passed here keep their defaults. Headings, columns, widths and sheetFormats stay
// empty, and fixedRows stays 0, until a fill helper or the caller sets them.
ReportDefinition base(int table, int windowClass, std::string_view caption, std::string_view title,
                      std::string_view menuItem, std::string_view menuCaption, Source source, RuleSet rules,
                      LabelSource labelSource, std::string_view unitText, int unitColumn, int sheetFontSize)
{
    ReportDefinition d{};
    d.table = table;
    d.windowClass = windowClass;
    d.caption = caption;
    d.title = title;
    d.menuItem = menuItem;
    d.menuCaption = menuCaption;
    d.source = source;
    d.rules = rules;
    d.labelSource = labelSource;
    d.unitText = unitText;
    d.unitColumn = unitColumn;
    d.sheetFontSize = sheetFontSize;
    return d;
}

// Tables 1–10: enterprises, rule set A, label source 分公司, font size 10.
ReportDefinition basic(int table, std::string_view caption, std::string_view title, std::string_view menuItem,
                       std::string_view menuCaption, std::string_view unitText, int unitColumn)
{
    // For these ten tables the window class equals the table number.
    return base(table, table, caption, title, menuItem, menuCaption, Source::Enterprises, RuleSet::A,
                LabelSource::Branches, unitText, unitColumn, 10);
}

// One width per measure column, so this must follow the fill helper; table 1 after fillPairs gets
// 14 widths of 90.
void setWidths(ReportDefinition& d, int width) { d.widths.assign(d.columns.size(), width); }

std::vector<ReportDefinition> basicTables()
{
    std::vector<ReportDefinition> out;

    auto t1 = basic(1, "单位性质情况表", "Veltora汇总表---单位性质情况表", "N111", "1.单位性质情况表",
                    "单位:户、万吨", 12);
    // Six groups plus the total pair give 14 measure columns and 15 grid columns.
    fillPairs(t1, true,
              {{"国有企业", {eq("qyxzbh", "01")}},
               {"民营企业", {eq("qyxzbh", "02")}},
               {"其他内资企业", {eq("qyxzbh", "03")}},
               {"港澳台商投资企业", {eq("qyxzbh", "04")}},
               {"外商投资企业", {eq("qyxzbh", "05")}},
               {"事业单位", {eq("qyxzbh", "99")}}});
    setWidths(t1, 90);
    t1.row4Tall = true;
    out.push_back(std::move(t1));

    auto t2 = basic(2, "隶属关系情况表", "Veltora汇总表---隶属关系情况表", "N121", "2.隶属关系情况表",
                    "单位:户、万吨", 7);
    fillPairs(t2, true,
              {{"中央企业", {eq("lsgx", "中央企业")}},
               {"地方企业", {eq("lsgx", "地方企业")}},
               {"其他", {eq("lsgx", "其他")}}});
    setWidths(t2, 130);
    t2.row4Tall = true;
    out.push_back(std::move(t2));

    auto t3 = basic(3, "业务类型情况表", "Veltora汇总表---业务类型情况表", "N131", "3.业务类型情况表",
                    "单位:户、万吨", 10);
    fillPairs(t3, true,
              {{"收储", {eq("jyywlxbh", "01")}},
               {"加工", {eq("jyywlxbh", "02")}},
               {"物流中转", {eq("jyywlxbh", "03")}},
               {"特殊", {eq("jyywlxbh", "04")}},
               {"其他", {eq("jyywlxbh", "05")}}});
    setWidths(t3, 90);
    t3.row4Tall = true;
    out.push_back(std::move(t3));

    auto t4 = basic(4, "功能定位情况表 ", "Veltora汇总表---功能定位情况表", "N141", "4.功能定位情况表",
                    "单位:户、万吨", 5);
    // Without a total pair the groups start at column 1; each flag must equal the integer 1.
    fillPairs(t4, false,
              {{"物流节点", {eq("gnsx_wljd", 1)}},
               {"中心粮库", {eq("gnsx_zxlk", 1)}},
               {"其他", {eq("gnsx_qt", 1)}}});
    setWidths(t4, 190);
    t4.row4Tall = true;
    out.push_back(std::move(t4));

    auto t5 = basic(5, "中央企业情况表", "Veltora汇总表---中央企业情况表", "N151", "5.中央企业情况表",
                    "单位:户、万吨", 10);
    // The groups filter on yqmc. Because organisationsAsColumns is set, the engine neither
    // restricts nor excludes by the level's organisation, so each organisation stays within its
    // own columns.
    fillPairs(t5, true,
              {{"中储粮公司", {eq("yqmc", "中国储备粮管理总公司")}},
               {"中粮集团", {eq("yqmc", "中粮集团有限责任公司")}},
               {"中纺集团", {eq("yqmc", "中国中纺集团公司")}},
               {"新疆生产建设兵团", {eq("yqmc", "新疆生产建设兵团")}},
               {"黑龙江省农垦总局", {eq("yqmc", "黑龙江省农垦总局")}}});
    setWidths(t5, 90);
    t5.row4Tall = true;
    t5.organisationsAsColumns = true;
    out.push_back(std::move(t5));

    auto t6 = basic(6, "粮食类规模情况表", "Veltora汇总表--粮食类规模情况表", "N161", "6.粮食类规模情况表",
                    "单位:户", 4);
    // Column 1 totals the band columns 2–5. The bands meet without gaps: (0, 25000], (25000,
    // 50000], (50000, 100000) and [100000, ∞). A record at exactly 50000 counts only under
    // "2.5-5万吨". One with cfzcr 0, negative or NULL counts in no band, so it is missing from the
    // total too.
    fillSingleRow(t6, {{"合计", totalOf(ValueKind::Whole, {2, 3, 4, 5})},
                       {"≤2.5万吨", countOf("qyxzbh", {{"cfzcr", Op::Greater, std::int64_t(0)},
                                                         {"cfzcr", Op::LessOrEqual, std::int64_t(25000)}})},
                       {"2.5-5万吨", countOf("qyxzbh", {{"cfzcr", Op::Greater, std::int64_t(25000)},
                                                          {"cfzcr", Op::LessOrEqual, std::int64_t(50000)}})},
                       {"5-10万吨", countOf("qyxzbh", {{"cfzcr", Op::Greater, std::int64_t(50000)},
                                                         {"cfzcr", Op::Less, std::int64_t(100000)}})},
                       {"≥10万吨", countOf("qyxzbh", {{"cfzcr", Op::GreaterOrEqual, std::int64_t(100000)}})}});
    // 200 pixels for each of the five measure columns.
    setWidths(t6, 200);
    t6.row4Tall = true;
    // An empty format in every column from 0, that is, no number format anywhere.
    t6.sheetFormats.assign(std::size_t(t6.columnCount()), {});
    out.push_back(std::move(t6));

    auto t7 = basic(7, "油脂类规模情况表", "Veltora汇总表--油脂类规模情况表", "N171", "7.油脂类规模情况表",
                    "单位:户", 4);
    // The same band scheme on ygzcr, with limits 3000, 25000 and 50000.
    fillSingleRow(t7, {{"合计", totalOf(ValueKind::Whole, {2, 3, 4, 5})},
                       {"≤0.3万吨", countOf("qyxzbh", {{"ygzcr", Op::Greater, std::int64_t(0)},
                                                         {"ygzcr", Op::LessOrEqual, std::int64_t(3000)}})},
                       {"0.3-2.5万吨", countOf("qyxzbh", {{"ygzcr", Op::Greater, std::int64_t(3000)},
                                                            {"ygzcr", Op::LessOrEqual, std::int64_t(25000)}})},
                       {"2.5-5万吨", countOf("qyxzbh", {{"ygzcr", Op::Greater, std::int64_t(25000)},
                                                          {"ygzcr", Op::Less, std::int64_t(50000)}})},
                       {"≥5万吨", countOf("qyxzbh", {{"ygzcr", Op::GreaterOrEqual, std::int64_t(50000)}})}});
    setWidths(t7, 200);
    t7.sheetFormats.assign(std::size_t(t7.columnCount()), {});
    out.push_back(std::move(t7));

    auto t8 = basic(8, "从业人员情况表", "Veltora汇总表---从业人员情况表", "N181", "8.从业人员情况表",
                    "单位：人", 4);
    // Plain sums of five columns, with no total column.
    fillSingleRow(t8, {{"从业人员", sumOf("cyry", ValueKind::Whole)},
                       {"粮油保管员", sumOf("bgy", ValueKind::Whole)},
                       {"其中：持证粮油保管员", sumOf("czlybgy", ValueKind::Whole)},
                       {"粮油质量检验员", sumOf("jhyy", ValueKind::Whole)},
                       {"其中：持证粮油质量检验员", sumOf("czlyzljyy", ValueKind::Whole)}});
    setWidths(t8, 200);
    t8.sheetFormats.assign(std::size_t(t8.columnCount()), {});
    out.push_back(std::move(t8));

    auto t9 = basic(9, "设备情况表", "Veltora汇总表--设备情况表", "N191", "9.设备情况表",
                    "单位:千米、万吨/小时、台/套、万平方米", 6);
    // The headings are written out by hand. "物流设施" spans columns 1–3 and "烘干设备" spans 4–5, while
    // "冷却设备" and "附属设施" head single columns 6 and 7 above their row-4 headings.
    t9.fixedRows = 5;
    t9.headings = {{3, 0, "地区", 2, 1},     {3, 1, "物流设施", 1, 3}, {3, 4, "烘干设备", 1, 2},
                   {3, 6, "冷却设备"},        {3, 7, "附属设施"},       {4, 1, "铁路专用线"},
                   {4, 2, "其中：有效长度"},  {4, 3, "专用码头数量"},   {4, 4, "烘干机数量"},
                   {4, 5, "烘干能力"},        {4, 6, "谷物冷却机数量"}, {4, 7, "地坪"}};
    // Order follows the row-4 headings, tlzyx at column 1 through dp at column 7. The two lengths
    // are in thousands, hgnl and dp in ten-thousands.
    t9.columns = {sumOf("tlzyx", ValueKind::Thousand), sumOf("yxcd", ValueKind::Thousand),
                  sumOf("zymt", ValueKind::Whole),     sumOf("hgsbsl", ValueKind::Whole),
                  sumOf("hgnl", ValueKind::TenThousand), sumOf("gwlqj", ValueKind::Whole),
                  sumOf("dp", ValueKind::TenThousand)};
    // Seven widths, one per measure column, applied after the body is filled.
    t9.widths = {140, 140, 140, 140, 140, 240, 240};
    t9.widthsAfterFill = true;
    t9.row4Tall = true;
    // Eight formats, column 0 first, each then matching its column's ValueKind: three decimals for
    // Thousand, four for TenThousand, "0" for whole counts.
    t9.sheetFormats = {kTenThousandFormat, "0.000", "0.000", "0", "0", kTenThousandFormat, "0", kTenThousandFormat};
    out.push_back(std::move(t9));

    auto t10 = basic(10, "接收发放能力情况表", "Veltora汇总表--接收发放能力情况表", "N1101",
                     "10.接收发放能力情况表", "单位:万吨/小时", 7);
    t10.fixedRows = 5;
    // "接收能力" spans columns 1–4 and "发放能力" spans 5–8; the loop puts the same four ways under each,
    // at 1 + i and 5 + i.
    t10.headings = {{3, 0, "地区", 2, 1}, {3, 1, "接收能力", 1, 4}, {3, 5, "发放能力", 1, 4}};
    const std::string_view ways[] = {"铁路", "公路", "水路", "其他"};
    for (int i = 0; i < 4; ++i) {
        t10.headings.push_back({4, 1 + i, ways[i]});
        t10.headings.push_back({4, 5 + i, ways[i]});
    }
    // The js_ columns come first, then the fs_ columns, in the same order of ways, so they line up
    // with the headings above.
    for (auto column : {"js_tl", "js_gl", "js_sl", "js_qt", "fs_tl", "fs_gl", "fs_sl", "fs_qt"})
        t10.columns.push_back(sumOf(column, ValueKind::TenThousand));
    setWidths(t10, 120);
    t10.row4Tall = true;
    // Four decimals in every column, column 0 included.
    t10.sheetFormats = formatEverywhere(t10.columnCount(), kTenThousandFormat);
    out.push_back(std::move(t10));

    return out;
}

// Tables 11–27: facility records, one heading row.
struct FacilityTable {
    // facilityTables fills these fields by position in its brace lists, so their order here must
    // not change.
    int table;
    // The THzForm6_ number, which often differs from the table number: table 11 uses 12 and table
    // 24 uses 11.
    int windowClass;
    std::string_view caption, title, menuItem, menuCaption;
    Source source;
    std::string_view unitText;
    int unitColumn;
    int width;
    RuleSet rules;
    LabelSource labelSource;
    // True puts "0.0000" in every column from 0; false leaves every column without a format.
    bool tenThousandSheetFormat;
    int sheetFontSize;
};

// Facility tables always have one heading row and one width shared by every measure column.
ReportDefinition facility(const FacilityTable& t, const std::vector<std::pair<std::string_view, MeasureColumn>>& columns)
{
    auto d = base(t.table, t.windowClass, t.caption, t.title, t.menuItem, t.menuCaption, t.source, t.rules,
                  t.labelSource, t.unitText, t.unitColumn, t.sheetFontSize);
    fillSingleRow(d, columns);
    setWidths(d, t.width);
    d.sheetFormats = formatEverywhere(d.columnCount(), t.tenThousandSheetFormat ? kTenThousandFormat : "");
    return d;
}

using Columns = std::vector<std::pair<std::string_view, MeasureColumn>>;

// Columns filtered by code: sum of `measure` (or count(*) when empty) for
// each (heading, code); with `total` a "合计" column first.
Columns byCode(std::string_view codeColumn, std::string_view measure, bool total,
               const std::vector<std::pair<std::string_view, std::string_view>>& codes)
{
    Columns out;
    // Counts are shown as whole numbers, sums in ten-thousands.
    const ValueKind kind = measure.empty() ? ValueKind::Whole : ValueKind::TenThousand;
    if (total) {
        std::vector<int> parts;
        // The total is column 1, so the code columns are 2 … codes.size() + 1; table 11's ten
        // codes give parts 2–11.
        for (std::size_t i = 0; i < codes.size(); ++i)
            parts.push_back(2 + int(i));
        out.push_back({"合计", totalOf(kind, parts)});
    }
    // Columns follow the list order, not the code order; in table 11, "05" comes before "04".
    for (const auto& [heading, code] : codes) {
        std::vector<Condition> filter = {eq(codeColumn, code)};
        // An empty measure counts every record with the code (count(*)); otherwise the measure is
        // summed over those records.
        out.push_back({heading, measure.empty() ? countAll(filter) : sumOf(measure, kind, filter)});
    }
    return out;
}

// Columns of overlapping flags or year bands: sum of `measure` for each filter.
Columns byFilter(std::string_view measure, const std::vector<Group>& groups)
{
    // There is no total column: a record that passes several filters adds to each of them.
    Columns out;
    for (const auto& g : groups)
        out.push_back({g.heading, sumOf(measure, ValueKind::TenThousand, g.filter)});
    return out;
}

// Each pair maps a heading to the code its column filters on; the warehouse and tank tables reuse
// these lists.
const std::vector<std::pair<std::string_view, std::string_view>> kTankSizes = {
    {"小于500吨", "01"}, {"500-1000吨", "02"}, {"1000-5000吨", "03"}, {"5000-10000吨", "04"}, {"10000吨以上", "05"}};
const std::vector<std::pair<std::string_view, std::string_view>> kWarehouseStates = {
    {"完好可用", "01"}, {"需大修", "02"}, {"待报废", "03"}, {"待拆除", "04"}, {"死角仓", "05"}, {"其他", "06"}};
const std::vector<std::pair<std::string_view, std::string_view>> kTankStates = {
    {"完好可用", "01"}, {"需大修", "02"}, {"待报废", "03"}, {"待拆除", "04"}, {"死角罐", "05"}, {"其他", "06"}};
const std::vector<std::pair<std::string_view, std::string_view>> kMainBusinesses = {
    {"储备", "01"}, {"收纳", "02"}, {"中转", "03"}, {"加工", "04"}, {"特殊", "05"}, {"其他", "06"}};

std::vector<Group> buildingYears()
{
    using I = std::int64_t;
    // The bands on the integer jsnd meet without gaps: 1980 falls in the first band, 2010 in
    // "2001年至2010年" and 2011 in the last. A NULL year falls in none.
    return {{"1980年以前", {{"jsnd", Op::LessOrEqual, I(1980)}}},
            {"1981年至1990年", {{"jsnd", Op::GreaterOrEqual, I(1981)}, {"jsnd", Op::LessOrEqual, I(1990)}}},
            {"1991年至2000年", {{"jsnd", Op::GreaterOrEqual, I(1991)}, {"jsnd", Op::LessOrEqual, I(2000)}}},
            {"2001年至2010年", {{"jsnd", Op::GreaterOrEqual, I(2001)}, {"jsnd", Op::LessOrEqual, I(2010)}}},
            {"2011年至今", {{"jsnd", Op::GreaterOrEqual, I(2011)}}}};
}

std::vector<ReportDefinition> facilityTables()
{
    // Short names for the common choices; every table below uses rule set B except table 24.
    const auto W = Source::Warehouses, T = Source::Tanks;
    const auto B = RuleSet::B;
    const auto branches = LabelSource::Branches, levels = LabelSource::SummaryLevels;
    std::vector<ReportDefinition> out;

    // Brace fields in FacilityTable order: table, window class, caption, title, menu item, menu
    // caption, source, unit text, unit column, width, rules, label source, ten-thousand format,
    // font size.
    out.push_back(facility({11, 12, "按仓房类型分仓容数量表", "Veltora汇总表--按仓房类型分仓房容量表", "N211",
                            "11.按仓房类型分仓房容量表", W, "单位:万吨", 9, 90, B, branches, true, 11},
                           byCode("cflxbh", "shjcr", true,
                                  {{"平房仓", "01"}, {"浅圆仓", "02"}, {"立筒仓", "03"}, {"地下仓", "05"},
                                   {"楼房仓", "04"}, {"储粮罩棚", "07"}, {"仓间罩棚", "08"}, {"铁路罩棚", "09"},
                                   {"其他简易仓", "99"}, {"异型仓", "06"}})));
    // A count of tanks with no measure, so the values are Whole and no sheet format is set.
    out.push_back(facility({12, 13, "按油罐规格分油罐数量表表", "Veltora汇总表--按油罐规格分油罐数量表", "N221",
                            "12.按油罐规格分油罐数量表", T, "单位:个", 5, 200, B, branches, false, 11},
                           byCode("ygggbh", "", false, kTankSizes)));
    out.push_back(facility({13, 14, "按油罐规格分罐容数量表", "Veltora汇总表--按油罐规格分油罐容量表", "N231",
                            "13.按油罐规格分油罐容量表", T, "单位:万吨", 5, 200, B, branches, true, 11},
                           byCode("ygggbh", "shjgr", false, kTankSizes)));
    // From here on, except table 24, the special provinces' organisation row count is taken from
    // 汇总级别 instead of 分公司.
    out.push_back(facility({14, 16, "按仓房状态分仓房数量表", "Veltora汇总表---按仓房状态划分仓房数量表", "N251",
                            "14.按仓房状态分仓房数量表", W, "单位:个", 7, 150, B, levels, false, 11},
                           byCode("cfztbh", "", true, kWarehouseStates)));
    out.push_back(facility({15, 15, "按仓房状态分仓容数量表", "Veltora汇总表---按仓房状态分仓房容量表", "N241",
                            "15.按仓房状态分仓房容量表", W, "单位:万吨", 7, 150, B, levels, true, 11},
                           byCode("cfztbh", "shjcr", true, kWarehouseStates)));
    out.push_back(facility({16, 18, "按油罐状态划分油罐数量表", "Veltora汇总表---按油罐状态分油罐数量表", "N271",
                            "16.按油罐状态分油罐数量表", T, "单位：个", 7, 150, B, levels, false, 11},
                           byCode("ygztbh", "", true, kTankStates)));
    out.push_back(facility({17, 17, "按油罐状态分罐容数量表", "Veltora汇总表---按油罐状态分油罐容量表", "N261",
                            "17.按油罐状态分油罐容量表", T, "单位：万吨", 7, 150, B, levels, true, 11},
                           byCode("ygztbh", "shjgr", true, kTankStates)));
    out.push_back(facility({18, 19, "按使用情况分仓容数量表", "Veltora汇总表--按使用情况分仓房容量表", "N281",
                            "18.按使用情况分仓房容量表", W, "单位:万吨", 4, 250, B, levels, true, 11},
                           byCode("cfsyqkbh", "shjcr", false,
                                  {{"已装粮", "01"}, {"闲置", "02"}, {"季节性暂时空置", "03"}, {"占作他用", "04"}})));
    out.push_back(facility({19, 20, "按使用情况分罐容数量表", "Veltora汇总表--按使用情况分油罐容量表", "N291",
                            "19.按使用情况分油罐容量表", T, "单位:万吨", 4, 250, B, levels, true, 11},
                           byCode("ygsyqkbh", "shjgr", false,
                                  {{"已装油", "01"}, {"闲置", "02"}, {"季节性暂时空置", "03"}, {"占作他用", "04"}})));
    out.push_back(facility({20, 21, "按仓房主要业务分仓容数量表", "Veltora汇总表---按仓房主要业务分仓房容量表",
                            "N2101", "20.按仓房主要业务分仓房容量表", W, "单位:万吨", 7, 150, B, levels, true, 11},
                           byCode("zyywbh", "shjcr", true, kMainBusinesses)));
    out.push_back(facility({21, 22, "按油罐主要业务分罐容数量表", "Veltora汇总表---按油罐主要业务分油罐容量表",
                            "N2111", "21.按油罐主要业务分油罐容量表", T, "单位:万吨", 7, 150, B, levels, true, 11},
                           byCode("zyywbh", "shjgr", true, kMainBusinesses)));
    // szbj is compared as an integer: 0 goes under 散装 and 1 under 包装; any other value or NULL goes
    // under neither.
    out.push_back(facility({22, 23, "按储粮方式划分仓容数量表", "Veltora汇总表---按储粮方式分仓房容量表", "N2121",
                            "22.按储粮方式分仓房容量表", W, "单位:万吨", 2, 500, B, levels, true, 11},
                           byFilter("shjcr", {{"散装", {eq("szbj", 0)}}, {"包装", {eq("szbj", 1)}}})));
    // Each flag equal to 1 adds the warehouse's shjcr to that column, so one warehouse can count
    // in several.
    out.push_back(facility({23, 24, "按保粮技术应用情况分仓容数量表", "Veltora汇总表--按保粮技术应用情况分仓房容量表",
                            "N2131", "23.按保粮技术应用情况分仓房容量表", W, "单位:万吨", 6, 170, B, levels, true, 11},
                           byFilter("shjcr", {{"计算机测温", {eq("jsjcw", 1)}},
                                              {"机械通风", {eq("jxtf", 1)}},
                                              {"环流熏蒸", {eq("hlxz", 1)}},
                                              {"低温储粮", {eq("dwcl", 1)}},
                                              {"气调储粮", {eq("qtcl", 1)}},
                                              {"其他", {eq("qtjs", 1)}}})));
    {
        using I = std::int64_t;
        // The only depot table, and the only one here with rule set A and font size 10. Each
        // column sums cfzcr over depots whose *_y column is above 0; the braces scope the alias I.
        out.push_back(facility({24, 11, "按信息化建设情况分仓容数量表", "Veltora汇总表--按信息化建设情况分仓房容量表",
                                "N242", "24.按信息化建设情况分仓房容量表", Source::Depots, "单位：万吨", 4, 200,
                                RuleSet::A, branches, true, 10},
                               byFilter("cfzcr", {{"业务管理系统", {{"ywglxt_y", Op::Greater, I(0)}}},
                                                  {"仓储保管系统", {{"ccbgxt_y", Op::Greater, I(0)}}},
                                                  {"自动化作业系统", {{"zdhzyxt_y", Op::Greater, I(0)}}},
                                                  {"远程监管系统", {{"ycjgxt_y", Op::Greater, I(0)}}},
                                                  {"其他管理系统", {{"qtxt_y", Op::Greater, I(0)}}}})));
    }
    out.push_back(facility({25, 25, "按装备情况分罐容数量", "Veltora汇总表--按装备情况分油罐容量表", "N2141",
                            "25.按装备情况分油罐容量表", T, "单位:万吨", 4, 250, B, levels, true, 11},
                           byFilter("shjgr", {{"加热设备", {eq("jrzz", 1)}},
                                              {"测温设备", {eq("cwzz", 1)}},
                                              {"液位设备", {eq("ywzz", 1)}},
                                              {"其他", {eq("qtzz", 1)}}})));
    // Warehouse and tank tables share the same year bands.
    out.push_back(facility({26, 26, "按建设年代分仓容数量表", "Veltora汇总表--按建设年代分仓房容量表", "N2151",
                            "26.按建设年代分仓房容量表", W, "单位：万吨", 5, 200, B, levels, true, 11},
                           byFilter("shjcr", buildingYears())));
    out.push_back(facility({27, 27, "按建设年代分罐容数量表", "Veltora汇总表--按建设年代分油罐容量表", "N2161",
                            "27.按建设年代分油罐容量表", T, "单位：万吨", 5, 200, B, levels, true, 11},
                           byFilter("shjgr", buildingYears())));
    return out;
}

} // namespace

const std::vector<ReportDefinition>& reportDefinitions()
{
    // Built on the first call and kept for the life of the program; C++ initialises the local
    // static once, even with concurrent callers.
    static const std::vector<ReportDefinition> all = [] {
        // Tables 1–10 come first, then 11–27, so index table − 1 holds that table, which
        // reportDefinition relies on.
        auto v = basicTables();
        for (auto& d : facilityTables())
            v.push_back(std::move(d));
        return v;
    }();
    return all;
}

const ReportDefinition& reportDefinition(int table)
{
    // Checked against the vector's size of 27, so table 0 or 28 throws instead of indexing out of
    // range.
    if (table < 1 || table > int(reportDefinitions().size()))
        throw internalFailure("no summary table " + std::to_string(table));
    return reportDefinitions()[std::size_t(table - 1)];
}

} // namespace veltora::reports
