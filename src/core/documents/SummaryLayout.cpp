// The generated layout of the enterprise summary workbook: captions, units,
// borders and merges around the cells the filling writes.
#include "documents/SummaryLayout.h"
#include "db/Schema.h"
#include "model/CodeLists.h"

namespace veltora::documents {

namespace {

using Block = CrossBlock;
using S = CrossBlock::Source;
using G = CrossBlock::Grouping;

// Heading cells: the bordered text format from boxFormat, bold, centred and wrapped.
sheets::CellFormat headFormat()
{
    sheets::CellFormat f = boxFormat(true);
    f.bold = true;
    f.align = sheets::CellFormat::Align::Center;
    f.wrap = true;
    return f;
}

// Unbordered captions such as the enterprise line and the signature labels.
sheets::CellFormat plainFormat()
{
    sheets::CellFormat f;
    f.fontName = "宋体";
    f.fontSize = 11;
    f.valign = sheets::CellFormat::VAlign::Center;
    return f;
}

// Takes the caption of a schema column and falls back to the raw column name when the schema does
// not list it.
std::string_view captionOf(std::string_view table, std::string_view column)
{
    const auto* c = db::surveyTable(table).column(column);
    return c ? c->caption : column;
}

// An empty unit when the schema has no such column.
std::string_view unitOf(std::string_view table, std::string_view column)
{
    const auto* c = db::surveyTable(table).column(column);
    return c ? c->unit : std::string_view{};
}

// Linear search of a code list. A code the list lacks is shown as the code itself.
std::string codeLabel(const std::vector<model::CodeItem>& items, std::string_view code)
{
    for (const auto& item : items)
        if (item.code == code)
            return item.label;
    return std::string(code);
}

// A list sheet: title, enterprise line in row 3, headings from `headRow`.
FormSheet listLayout(std::string_view name, const std::string& title, int codeCaptionCol, int lastCol)
{
    // Row 1 holds the title merged across columns 1 to lastCol. Row 3 holds the two identity
    // captions, and the filling writes the enterprise name at column 3 and the code beside
    // codeCaptionCol.
    FormSheet sheet{std::string(name)};
    sheet.merge(1, 1, 1, lastCol, title, sheets::titleFormat());
    sheet.rowHeight(1, 1, 30);
    sheet.caption(3, 1, "企业名称：", plainFormat());
    sheet.caption(3, codeCaptionCol, "组织机构代码：", plainFormat());
    return sheet;
}

} // namespace

// Number format "@" makes a cell text, so codes such as "01" keep their leading zero.
sheets::CellFormat boxFormat(bool text)
{
    sheets::CellFormat f;
    f.fontName = "宋体";
    f.fontSize = 11;
    f.border = 1;
    f.valign = sheets::CellFormat::VAlign::Center;
    if (text)
        f.numberFormat = "@";
    return f;
}

const std::vector<CrossBlock>& crossBlocks()
{
    // The fields follow CrossBlock's declaration order: title, source, grouping, code table,
    // grouped column, countRow, sumRow, columns, excludedCode, labelColumn, headRow. For "仓房类型",
    // counts go in row 10 and sums in row 11, so its captions fall in row 9. The three untitled
    // rows after "仓房结构" share its sum row 17 and caption row 16, with ground, wall and roof codes
    // side by side in columns 10 to 20.
    static const std::vector<Block> blocks = {
        {"仓房类型", S::Warehouses, G::CodeTable, "dm_cflx", "cflxbh", 10, 11,
         {{"01", 10}, {"02", 11}, {"03", 12}, {"04", 13}, {"05", 14}, {"07", 15}, {"08", 16}, {"09", 17}, {"99", 18},
          {"06", 19}}},
        {"仓房状态", S::Warehouses, G::CodeTable, "dm_cfzt", "cfztbh", 13, 14,
         {{"01", 10}, {"02", 11}, {"03", 12}, {"04", 13}, {"05", 14}, {"06", 15}}},
        {"储粮方式", S::Warehouses, G::Column, "", "szbj", 0, 13, {{"0", 18}, {"1", 19}}, {}, 17},
        {"仓房结构", S::Warehouses, G::CodeTable, "dm_cfjg", "cfjgbh_dm", 0, 17, {{"01", 10}, {"04", 11}, {"99", 12}},
         "03", 8, 16},
        {"", S::Warehouses, G::CodeTable, "dm_cfjg", "cfjgbh_qt", 0, 17, {{"01", 13}, {"03", 14}, {"02", 15}, {"99", 16}},
         {}, 8, 16},
        {"", S::Warehouses, G::CodeTable, "dm_cfjg", "cfjgbh_wd", 0, 17, {{"01", 17}, {"03", 18}, {"02", 19}, {"99", 20}},
         {}, 8, 16},
        {"仓房主要业务", S::Warehouses, G::CodeTable, "dm_zyyw", "zyywbh", 0, 19,
         {{"01", 10}, {"02", 11}, {"03", 12}, {"04", 13}, {"05", 14}, {"06", 15}}},
        {"仓房使用情况", S::Warehouses, G::CodeTable, "dm_cfsyqk", "cfsyqkbh", 0, 19,
         {{"01", 17}, {"02", 18}, {"03", 19}, {"04", 20}}, {}, 16},
        {"储粮技术", S::Warehouses, G::Flags, "", "", 0, 21,
         {{"jsjcw", 10}, {"jxtf", 11}, {"hlxz", 12}, {"dwcl", 13}, {"qtcl", 14}, {"qtjs", 15}}},
        {"油罐规格", S::Tanks, G::CodeTable, "dm_yggg", "ygggbh", 24, 25,
         {{"01", 10}, {"02", 11}, {"03", 12}, {"04", 13}, {"05", 14}}},
        {"油罐使用情况", S::Tanks, G::CodeTable, "dm_ygsyqk", "ygsyqkbh", 0, 24,
         {{"01", 17}, {"02", 18}, {"03", 19}, {"04", 20}}, {}, 16},
        {"油罐状态", S::Tanks, G::CodeTable, "dm_ygzt", "ygztbh", 27, 28,
         {{"01", 10}, {"02", 11}, {"03", 12}, {"04", 13}, {"05", 14}, {"06", 15}}},
        {"油罐主要业务", S::Tanks, G::CodeTable, "dm_zyyw", "zyywbh", 0, 30,
         {{"01", 10}, {"02", 11}, {"03", 12}, {"04", 13}, {"05", 14}, {"06", 15}}},
        {"油罐设备", S::Tanks, G::Flags, "", "", 0, 30, {{"jrzz", 17}, {"cwzz", 18}, {"ywzz", 19}, {"qtzz", 20}}, {}, 16},
    };
    return blocks;
}

// Row → column name of tz_qiye or tz_kudian. Here the layout writes caption and unit in A:B and C,
// and the filling writes the value in column D.
const std::vector<std::pair<int, std::string_view>>& indicatorRowsD()
{
    static const std::vector<std::pair<int, std::string_view>> rows = {
        {10, "tdxz_hb"}, {11, "tdxz_cr"}, {12, "tdxz_qt"}, {13, "zdmj"},   {14, "tdjz"},   {15, "kdmj"},
        {16, "kqh"},     {17, "tlzyx"},   {18, "yxcd"},    {19, "jsnl"},   {20, "js_tl"},  {21, "js_gl"},
        {22, "js_sl"},   {23, "js_qt"},   {24, "fsnl"},    {25, "fs_tl"},  {26, "fs_gl"},  {27, "fs_sl"},
        {28, "fs_qt"},   {29, "hgsbsl"},  {30, "hgnl"},    {31, "synx"},   {32, "gwlqj"}};
    return rows;
}

// The depot list is a subset of the enterprise list. Rows 18 and 20 appear in neither because they
// hold counted warehouses and tanks.
const std::vector<std::pair<int, std::string_view>>& indicatorRowsG(bool depotSheet)
{
    static const std::vector<std::pair<int, std::string_view>> enterprise = {
        {9, "ccssyz"}, {10, "cyry"}, {11, "bgy"}, {12, "czlybgy"}, {13, "jhyy"}, {14, "czlyzljyy"},
        {15, "dp"},    {16, "zymt"}, {17, "cfzcr"}, {19, "ygzcr"}};
    static const std::vector<std::pair<int, std::string_view>> depot = {
        {9, "ccssyz"}, {15, "dp"}, {16, "zymt"}, {17, "cfzcr"}, {19, "ygzcr"}};
    return depotSheet ? depot : enterprise;
}

FormSheet indicatorSheetLayout(db::Database& db, bool depotSheet)
{
    // The table whose schema supplies captions and units, matching the record the filling reads.
    const std::string_view table = depotSheet ? "tz_kudian" : "tz_qiye";
    // Every depot sheet starts with the plain depot name. The workbook writer renames each copy
    // per depot.
    FormSheet sheet{std::string(depotSheet ? kDepotSheetName : kEnterpriseSheetName)};
    const auto box = boxFormat();
    const auto head = headFormat();
    // Indicator names may be long, so they wrap inside a bordered cell.
    auto label = box;
    label.wrap = true;

    sheet.columnWidth(1, 1, 12);
    sheet.columnWidth(2, 2, 12);
    sheet.columnWidth(3, 3, 9);
    sheet.columnWidth(4, 4, 11);
    sheet.columnWidth(5, 5, 16);
    sheet.columnWidth(6, 6, 8);
    sheet.columnWidth(7, 7, 11);
    sheet.columnWidth(8, 9, 12);
    sheet.columnWidth(10, 20, 10);
    sheet.rowHeight(1, 1, 32);
    // Rows 3 to 33 share one height, which covers the identity block, the indicators and the
    // signature row.
    sheet.rowHeight(3, 33, 22);
    sheet.merge(1, 1, 1, 20, depotSheet ? "库区汇总表" : "企业汇总表", sheets::titleFormat());

    // Identity lines, rows 3 to 7.
    sheet.frame(3, 1, 7, 20, box);
    // Only name, address and coordinates are laid out on depot sheets. The filling puts the depot
    // code at column 7 and longitude and latitude in columns 7 and 10.
    if (depotSheet) {
        sheet.caption(3, 1, "库区名称", head);
        sheet.merge(3, 2, 3, 5, "", box);
        sheet.caption(3, 6, "库区编号", head);
        sheet.caption(4, 1, "详细地址", head);
        sheet.merge(4, 2, 4, 5, "", box);
        sheet.caption(4, 6, "经度", head);
        sheet.caption(4, 9, "纬度", head);
    } else {
        sheet.caption(3, 1, "企业名称", head);
        sheet.merge(3, 2, 3, 7, "", box);
        sheet.caption(3, 8, "组织机构代码", head);
        sheet.merge(3, 9, 3, 11, "", box);
        sheet.caption(4, 1, "详细地址", head);
        sheet.merge(4, 2, 4, 11, "", box);
        sheet.caption(4, 12, "单位性质", head);
        sheet.merge(4, 13, 4, 16, "", box);
        sheet.caption(4, 17, "政府性补助资金", head);
        sheet.caption(5, 1, "隶属关系", head);
        sheet.merge(5, 2, 5, 11, "", box);
        sheet.caption(5, 12, "功能属性", head);
        sheet.merge(5, 13, 5, 20, "", box);
        sheet.caption(6, 1, "邮政编码", head);
        sheet.caption(6, 8, "联系电话", head);
        sheet.caption(6, 12, "传真", head);
        sheet.caption(6, 17, "邮箱", head);
        sheet.merge(6, 18, 6, 20, "", box);
        sheet.caption(7, 1, "经营业务类型", head);
        sheet.merge(7, 2, 7, 7, "", box);
        sheet.caption(7, 8, "法定代表人", head);
    }

    // Indicator columns: name, unit, value.
    sheet.frame(8, 1, 32, 7, box);
    sheet.merge(8, 1, 8, 2, "指标名称", head);
    sheet.caption(8, 3, "计量单位", head);
    sheet.caption(8, 4, "数量", head);
    sheet.caption(8, 5, "指标名称", head);
    sheet.caption(8, 6, "计量单位", head);
    sheet.caption(8, 7, "数量", head);
    sheet.merge(9, 1, 9, 4, "土地、设施及能力", head);
    // Captions and units go in for every indicator row. Values are left to the filling, which uses
    // the same list.
    for (const auto& [row, column] : indicatorRowsD()) {
        sheet.merge(row, 1, row, 2, std::string(captionOf(table, column)), label);
        sheet.caption(row, 3, std::string(unitOf(table, column)), box);
    }
    for (const auto& [row, column] : indicatorRowsG(depotSheet)) {
        sheet.caption(row, 5, std::string(captionOf(table, column)), label);
        sheet.caption(row, 6, std::string(unitOf(table, column)), box);
    }
    // Rows 18 and 20 hold counts that the filling computes from the warehouse and tank tables, not
    // record fields.
    sheet.caption(18, 5, "仓房数", label);
    sheet.caption(18, 6, "个", box);
    sheet.caption(20, 5, "油罐数", label);
    sheet.caption(20, 6, "个", box);
    // Rows 21 to 25 are the five management systems. The filling writes "有" or "没有" beside each
    // one.
    const char* systems[] = {"业务管理系统", "仓储保管系统", "自动化作业系统", "远程监管系统", "其他管理系统"};
    for (int i = 0; i < 5; ++i)
        sheet.caption(21 + i, 5, systems[i], label);

    // Cross tables, columns H to T.
    sheet.frame(8, 8, 30, 20, box);
    sheet.merge(8, 8, 8, 20, "仓房及油罐分类统计", head);
    sheet.merge(22, 8, 22, 20, "油罐", head);
    sheet.merge(15, 10, 15, 12, "地面", head);
    sheet.merge(15, 13, 15, 16, "墙体", head);
    sheet.merge(15, 17, 15, 20, "屋面", head);
    // For each block the code captions go in its caption row, with count and capacity labels
    // beside the value rows.
    for (const auto& block : crossBlocks()) {
        const int headRow = block.captionRow();
        const std::string capacity = block.source == S::Warehouses ? "仓容（吨）" : "罐容（吨）";
        if (!block.title.empty()) {
            // Blocks in column H take their title merged over H:I. When the block names its own
            // caption row (headRow), the merge starts one row above it: for "仓房结构" (headRow 16)
            // that is rows 15 to 16, alongside the ground, wall and roof headings.
            if (block.labelColumn == 8)
                sheet.merge(block.headRow ? headRow - 1 : headRow, 8, headRow, 9, std::string(block.title), head);
            else
                sheet.caption(headRow, block.labelColumn, std::string(block.title), head);
        }
        const int measureCol = block.labelColumn == 8 ? 9 : block.labelColumn;
        if (block.countRow)
            sheet.caption(block.countRow, measureCol, block.source == S::Warehouses ? "仓房数（个）" : "油罐数（个）",
                          head);
        sheet.caption(block.sumRow, measureCol, capacity, head);
        if (block.labelColumn == 8) {
            // Column H beside the measure rows gets an empty bordered cell.
            sheet.caption(block.countRow ? block.countRow : block.sumRow, 8, "", box);
            if (block.countRow)
                sheet.caption(block.sumRow, 8, "", box);
        }

        // Code lists are read from the database only for code-table blocks.
        std::vector<model::CodeItem> items;
        if (block.grouping == G::CodeTable)
            items = model::codeList(db, block.codeTable);
        for (const auto& [code, column] : block.columns) {
            std::string text;
            // Code-table blocks show each code's label, and flag blocks show the flag column's
            // schema caption. The single column-grouped block (szbj) shows "散装" for code "0" and
            // "包装" for anything else.
            if (block.grouping == G::CodeTable)
                text = codeLabel(items, code);
            else if (block.grouping == G::Flags)
                text = std::string(captionOf(block.source == S::Warehouses ? "tz_cangfang" : "tz_youguan", code));
            else
                text = code == "0" ? "散装" : "包装";
            sheet.caption(headRow, column, text, head);
        }
    }

    // Signatures.
    sheet.caption(33, 1, "填报人：", plainFormat());
    // The signature captions in row 33 leave columns 2, 7 and 10 for the names and date the
    // filling writes.
    sheet.caption(33, 6, "审核人：", plainFormat());
    sheet.caption(33, 9, "填报日期：", plainFormat());
    return sheet;
}

FormSheet positionListLayout()
{
    // The heading row 4 repeats on every printed page. The filling writes positions from row 5 and
    // a footer right after them.
    FormSheet sheet = listLayout(kPositionListName, "货位及油罐清单", 8, 10);
    const char* heads[] = {"序号",   "库区名称", "库区编号", "仓房（油罐）名称", "仓房（油罐）编号",
                           "廒间名称", "廒间编号", "货位名称", "货位编号",         "整体编号"};
    for (int c = 0; c < 10; ++c)
        sheet.caption(4, c + 1, heads[c], headFormat());
    sheet.repeatRows(4, 4);
    sheet.columnWidth(1, 1, 6);
    sheet.columnWidth(2, 9, 14);
    sheet.columnWidth(10, 10, 24);
    return sheet;
}

FormSheet warehouseListLayout()
{
    // Every heading spans rows 4 to 5 except the storage techniques, whose group title sits in row
    // 4 and whose six names sit in row 5, columns 19 to 24. Rows are filled from row 6.
    FormSheet sheet = listLayout(kWarehouseListName, "仓房清单", 14, 24);
    const char* heads[] = {"序号",     "库区名称", "仓房名称", "仓房编号", "建设年份", "仓房类型",
                           "主要业务", "设计仓容（吨）", "实际仓容（吨）", "仓内长度（米）", "仓内宽度（米）",
                           "仓内直径（米）", "檐口高度（米）", "地面结构", "墙体结构", "屋面结构", "仓房状态",
                           "使用情况"};
    for (int c = 0; c < 18; ++c)
        sheet.merge(4, c + 1, 5, c + 1, heads[c], headFormat());
    sheet.merge(4, 19, 4, 24, "储粮技术", headFormat());
    const char* techniques[] = {"计算机测温", "机械通风", "环流熏蒸", "低温储粮", "气调储粮", "其他"};
    for (int c = 0; c < 6; ++c)
        sheet.caption(5, 19 + c, techniques[c], headFormat());
    sheet.repeatRows(4, 5);
    sheet.columnWidth(1, 1, 6);
    sheet.columnWidth(2, 24, 11);
    return sheet;
}

FormSheet tankListLayout()
{
    // Laid out like the warehouse list, with the four kinds of tank equipment in row 5, columns 15
    // to 18.
    FormSheet sheet = listLayout(kTankListName, "油罐清单", 13, 18);
    const char* heads[] = {"序号",     "库区名称", "油罐名称",       "油罐编号",       "建设年份",
                           "油罐规格", "主要业务", "设计罐容（吨）", "实际罐容（吨）", "直径（米）",
                           "高度（米）", "装油线高度（米）", "油罐状态", "使用情况"};
    for (int c = 0; c < 14; ++c)
        sheet.merge(4, c + 1, 5, c + 1, heads[c], headFormat());
    sheet.merge(4, 15, 4, 18, "油罐设备", headFormat());
    const char* equipment[] = {"加热设备", "测温设备", "液位设备", "其他设备"};
    for (int c = 0; c < 4; ++c)
        sheet.caption(5, 15 + c, equipment[c], headFormat());
    sheet.repeatRows(4, 5);
    sheet.columnWidth(1, 1, 6);
    sheet.columnWidth(2, 18, 11);
    return sheet;
}

} // namespace veltora::documents
