/*
 * Builds the enterprise summary workbook from the enterprise's tz_qiye record, its depots,
 * warehouses and tanks. Each sheet starts from the fixed layout in SummaryLayout and then gets
 * values written at the cells that layout reserves. The same CrossBlock and indicator-row tables
 * drive both the layout and the filling, so they stay aligned. The order is: the enterprise sheet,
 * one renamed depot sheet per depot, then the position list, warehouse list and tank list. All
 * sheets are built in memory and written to the .xlsx at the end, with progress reported after
 * each sheet and after the write.
 */
#include "documents/SummaryWorkbook.h"
#include "base/Failure.h"
#include "db/Database.h"
#include "documents/SummaryLayout.h"

#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

namespace veltora::documents {

namespace {

using Row = std::map<std::string, db::Value>;

// Each result row becomes a map from column name to value. A later column with the same name
// overwrites an earlier one.
std::vector<Row> readRows(db::Statement& query)
{
    std::vector<Row> rows;
    while (query.step()) {
        Row row;
        for (int c = 0; c < query.columnCount(); ++c)
            row[query.columnName(c)] = query.value(c);
        rows.push_back(std::move(row));
    }
    return rows;
}

// A column the row lacks gives a default-constructed db::Value, which the sheet writes as an empty
// cell.
db::Value field(const Row& row, const std::string& name)
{
    auto it = row.find(name);
    return it == row.end() ? db::Value{} : it->second;
}

// Integers and reals convert directly. Text is parsed by std::stod, so "12.5t" gives 12.5 and
// unparseable or out-of-range text gives 0. Any other value also gives 0.
double numberOf(const db::Value& value)
{
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&value))
        return *d;
    if (const auto* s = std::get_if<std::string>(&value)) {
        try {
            return std::stod(*s);
        } catch (const std::exception&) {
        }
    }
    return 0;
}

// The date part of a stored date-time ("yyyy-MM-dd HH:mm:ss").
std::string shortDate(const db::Value& value) { return db::valueText(value).substr(0, 10); }

// The enterprise sheet uses an empty kdbm, so every query built from the scope leaves out the
// depot condition and its ?2 binding.
struct Scope {
    std::string qyzzjgdm;
    std::string kdbm; // empty on the enterprise sheet
};

// Runs `sql` with the scope bound as ?1 (and ?2) and returns code → value.
std::map<std::string, db::Value> grouped(db::Database& db, const std::string& sql, const Scope& scope)
{
    // The caller's SQL must name ?2 exactly when kdbm is set. Only then does this code bind it.
    auto query = db.prepare(sql);
    query.bind(1, scope.qyzzjgdm);
    if (!scope.kdbm.empty())
        query.bind(2, scope.kdbm);
    std::map<std::string, db::Value> result;
    // Keyed by the first column's text. A repeated key keeps the last row's value.
    while (query.step())
        result[db::valueText(query.value(0))] = query.value(1);
    return result;
}

void fillCrossTables(db::Database& db, FormSheet& sheet, const Scope& scope)
{
    // Depot sheets narrow every cross-table query to the depot's own records.
    const std::string depotFilter = scope.kdbm.empty() ? "" : " AND b.kdbm = ?2";
    for (const auto& block : crossBlocks()) {
        const bool warehouses = block.source == CrossBlock::Source::Warehouses;
        const std::string table = warehouses ? "tz_cangfang" : "tz_youguan";
        // The counted record column is spelled differently in the two tables.
        const std::string recordNumber = warehouses ? "b.ID" : "b.id";
        const std::string capacity = warehouses ? "b.shjcr" : "b.shjgr";
        const std::string where = " WHERE b.qyzzjgdm = ?1" + depotFilter;
        // One query per flag column sums the capacity of records with that flag set to 1. An
        // aggregate without GROUP BY always returns one row, so the "x" key is present even when
        // no record matches; the sum is then NULL.
        if (block.grouping == CrossBlock::Grouping::Flags) {
            for (const auto& [flag, column] : block.columns) {
                const auto sums = grouped(db,
                                          "SELECT 'x', SUM(" + capacity + ") FROM " + table + " b" + where + " AND b." +
                                              std::string(flag) + " = 1",
                                          scope);
                sheet.value(block.sumRow, column, sums.at("x"));
            }
            continue;
        }
        std::string from;
        std::string key;
        // The inner join counts only records whose code exists in the code table, and rows are
        // grouped by the code table's bh.
        if (block.grouping == CrossBlock::Grouping::CodeTable) {
            from = " FROM " + std::string(block.codeTable) + " d INNER JOIN " + table + " b ON d.bh = b." +
                   std::string(block.codeColumn);
            key = "d.bh";
        } else {
            from = " FROM " + table + " b";
            key = "b." + std::string(block.codeColumn);
        }
        std::string filter = where;
        // For example, the ground block of "仓房结构" leaves out code "03" from cfjgbh_dm.
        if (!block.excludedCode.empty())
            filter += " AND " + key + " <> '" + std::string(block.excludedCode) + "'";
        const std::string groupBy = " GROUP BY " + key;
        std::map<std::string, db::Value> counts;
        // Counts are queried only for blocks that have a count row.
        if (block.countRow)
            counts = grouped(db, "SELECT " + key + ", COUNT(" + recordNumber + ")" + from + filter + groupBy, scope);
        const auto sums = grouped(db, "SELECT " + key + ", SUM(" + capacity + ")" + from + filter + groupBy, scope);
        // Only codes listed in the block are written. A listed code with no records leaves its
        // cells empty, and grouped codes the block does not list are ignored.
        for (const auto& [code, column] : block.columns) {
            const std::string c(code);
            if (auto it = counts.find(c); it != counts.end())
                sheet.value(block.countRow, column, it->second);
            if (auto it = sums.find(c); it != sums.end())
                sheet.value(block.sumRow, column, it->second);
        }
    }
}

std::int64_t countOf(db::Database& db, const std::string& table, const Scope& scope)
{
    auto query = db.prepare("SELECT COUNT(*) FROM " + table + " WHERE qyzzjgdm = ?1" +
                            (scope.kdbm.empty() ? "" : " AND kdbm = ?2"));
    query.bind(1, scope.qyzzjgdm);
    if (!scope.kdbm.empty())
        query.bind(2, scope.kdbm);
    // COUNT(*) with no GROUP BY always yields one row, so the step succeeds even for zero records.
    query.step();
    return query.integer(0);
}

bool isOne(const db::Value& value) { return numberOf(value) == 1; }

void fillIndicatorSheet(db::Database& db, FormSheet& sheet, const Row& row, const Scope& scope)
{
    // A non-empty depot code in the scope marks a depot sheet. That choice picks the identity
    // layout and the column-G indicator list.
    const bool depot = !scope.kdbm.empty();
    sheet.value(4, 2, field(row, "xxdz"));
    if (depot) {
        sheet.value(3, 2, field(row, "kdmc"));
        sheet.value(3, 7, field(row, "kdbm"));
        char buffer[64];
        // Coordinates are written as text with four decimals, e.g. 116.4 gives "116.4000". A zero,
        // missing or unparseable value leaves the cell empty.
        for (const auto& [name, column] : {std::pair<const char*, int>{"qyjd", 7}, {"qywd", 10}}) {
            const double v = numberOf(field(row, name));
            if (v != 0) {
                std::snprintf(buffer, sizeof buffer, "%.4f", v);
                sheet.text(4, column, buffer);
            }
        }
    } else {
        sheet.value(3, 2, field(row, "qymc"));
        sheet.value(3, 9, field(row, "qyzzjgdm"));
        sheet.value(4, 13, field(row, "qyxzmc"));
        // The subsidy cell reads "是" when any of the four government levels is flagged 1.
        const bool subsidy = isOne(field(row, "bzzj_gj")) || isOne(field(row, "bzzj_sheng")) ||
                             isOne(field(row, "bzzj_shi")) || isOne(field(row, "bzzj_xian"));
        sheet.text(4, 18, subsidy ? "是" : "否");
        sheet.value(5, 2, field(row, "lsgx"));
        // Selected functions are joined with commas. The trailing comma is a single ASCII byte, so
        // pop_back removes exactly it.
        std::string functions;
        if (isOne(field(row, "gnsx_wljd")))
            functions += "物流节点,";
        if (isOne(field(row, "gnsx_zxlk")))
            functions += "中心粮库,";
        if (isOne(field(row, "gnsx_qt")))
            functions += "其它,";
        if (!functions.empty())
            functions.pop_back();
        sheet.text(5, 13, functions);
        sheet.value(6, 2, field(row, "yzbm"));
        sheet.value(6, 9, field(row, "lxdh"));
        sheet.value(6, 13, field(row, "fax"));
        sheet.value(6, 18, field(row, "qyyx"));
        sheet.value(7, 2, field(row, "jyywlxmc"));
        sheet.value(7, 9, field(row, "fddbr"));
    }
    // Reporter, reviewer and date go beside the row-33 captions written by the layout.
    sheet.value(33, 2, field(row, "tbr"));
    sheet.value(33, 7, field(row, "shr"));
    sheet.text(33, 10, shortDate(field(row, "tbsj")));

    // Indicator values go in column D and column G, using the same row lists the layout used for
    // their captions.
    for (const auto& [r, column] : indicatorRowsD())
        sheet.value(r, 4, field(row, std::string(column)));
    for (const auto& [r, column] : indicatorRowsG(depot))
        sheet.value(r, 7, field(row, std::string(column)));
    // The warehouse and tank counts for rows 18 and 20 are taken over the same scope as the cross
    // tables.
    sheet.value(18, 7, countOf(db, "tz_cangfang", scope));
    sheet.value(20, 7, countOf(db, "tz_youguan", scope));
    // A system counts as present ("有") when its field is 1 or more. Otherwise the cell shows "没有".
    const char* systems[] = {"ywglxt_y", "ccbgxt_y", "zdhzyxt_y", "ycjgxt_y", "qtxt_y"};
    for (int i = 0; i < 5; ++i)
        sheet.text(21 + i, 7, numberOf(field(row, systems[i])) >= 1 ? "有" : "没有");
    fillCrossTables(db, sheet, scope);
}

// Writes the lines of a list sheet from `firstRow`, then the footer line.
struct Footer {
    // Target columns for the nine footer values, in the order of the values array in fillList. The
    // empty eighth value is never written.
    int columns[9]; // 填报人, tbr, 审核人, shr, 填报日期, tbsj, 调查人, (empty), 调查日期
};

// Each line gets a sequence number in column 1 and its values from column 2 to lastCol; values
// beyond lastCol are dropped. Columns 1 to 26 get the unbordered text format, then 1 to
// borderLastCol are boxed.
void fillList(FormSheet& sheet, const std::vector<std::vector<std::string>>& lines, int firstRow, int lastCol,
              int borderLastCol, const Footer& footer, const Row& enterprise)
{
    sheets::CellFormat line;
    line.numberFormat = "@";
    line.fontName = "宋体";
    line.fontSize = 11;
    line.align = sheets::CellFormat::Align::General;
    line.valign = sheets::CellFormat::VAlign::Center;
    sheets::CellFormat boxed = line;
    boxed.border = 1;
    // With no lines, lastLine is firstRow − 1, so the loops write nothing and the footer lands on
    // firstRow.
    const int lastLine = firstRow + static_cast<int>(lines.size()) - 1;
    if (!lines.empty()) {
        sheet.frame(firstRow, 1, lastLine, 26, line);
        sheet.frame(firstRow, 1, lastLine, borderLastCol, boxed);
        sheet.rowHeight(firstRow, lastLine, 18.75);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int r = firstRow + static_cast<int>(i);
        sheet.text(r, 1, std::to_string(i + 1));
        for (std::size_t c = 0; c < lines[i].size() && static_cast<int>(c) + 2 <= lastCol; ++c)
            sheet.text(r, static_cast<int>(c) + 2, lines[i][c]);
    }
    const int footerRow = lastLine + 1;
    sheets::CellFormat text;
    text.numberFormat = "@";
    sheet.frame(footerRow, 1, footerRow, 26, text);
    const std::string values[9] = {"填报人：",   db::valueText(field(enterprise, "tbr")), "审核人：",
                                   db::valueText(field(enterprise, "shr")), "填报日期：", shortDate(field(enterprise, "tbsj")),
                                   "调查人：",   "",                                "调查日期："};
    // Empty values are skipped, so a missing reporter name leaves its cell unwritten.
    for (int i = 0; i < 9; ++i)
        if (!values[i].empty())
            sheet.text(footerRow, footer.columns[i], values[i]);
}

// Only the first `columns` result columns are kept as text. Columns selected after them serve only
// the query's ORDER BY.
std::vector<std::vector<std::string>> listLines(db::Database& db, const std::string& sql, const std::string& code,
                                                int columns)
{
    auto query = db.prepare(sql);
    query.bind(1, code);
    std::vector<std::vector<std::string>> lines;
    while (query.step()) {
        std::vector<std::string> line;
        for (int c = 0; c < columns; ++c)
            line.push_back(db::valueText(query.value(c))); // a whole number stored as REAL prints as "24"
        lines.push_back(std::move(line));
    }
    return lines;
}

// "有" where a flag is 1, empty otherwise.
void markFlags(std::vector<std::vector<std::string>>& lines, std::size_t firstFlag)
{
    // Every value from firstFlag to the end of the line is treated as a flag. In the warehouse
    // list, firstFlag 17 covers jsjcw to qtjs, which land in sheet columns 19 to 24.
    for (auto& line : lines)
        for (std::size_t c = firstFlag; c < line.size(); ++c)
            line[c] = line[c] == "1" ? "有" : "";
}

} // namespace

// Returns an empty name when no enterprise has the code.
std::string enterpriseName(db::Database& db, const std::string& qyzzjgdm)
{
    auto query = db.prepare("SELECT qymc FROM tz_qiye WHERE qyzzjgdm = ?");
    query.bind(1, qyzzjgdm);
    return query.step() ? query.text(0) : std::string();
}

int writeSummaryWorkbook(db::Database& db, const std::string& qyzzjgdm, const std::filesystem::path& target,
                         const std::function<void(double)>& progress)
{
    auto enterpriseQuery = db.prepare("SELECT * FROM tz_qiye WHERE qyzzjgdm = ?");
    enterpriseQuery.bind(1, qyzzjgdm);
    const auto enterprises = readRows(enterpriseQuery);
    // An unknown code is refused before any sheet is built.
    if (enterprises.empty())
        throw Failure(FailureKind::Refused, "no enterprise has the code " + qyzzjgdm);
    const Row& enterprise = enterprises.front();
    // Depot sheets follow ascending depot code.
    auto depotQuery = db.prepare("SELECT * FROM tz_kudian WHERE qyzzjgdm = ? ORDER BY kdbm");
    depotQuery.bind(1, qyzzjgdm);
    const auto depots = readRows(depotQuery);
    // Progress steps: one for the enterprise sheet, one per depot, three for the lists and one for
    // the write. With 2 depots that is 7, and progress ends at 7/7 = 1. The unfilled depot sheet
    // added when there are no depots takes no step.
    const double steps = static_cast<double>(depots.size()) + 5;
    double done = 0;
    auto step = [&] {
        if (progress)
            progress(++done / steps);
    };

    std::vector<FormSheet> sheets;
    sheets.push_back(indicatorSheetLayout(db, false));
    fillIndicatorSheet(db, sheets.back(), enterprise, {qyzzjgdm, ""});
    step();
    // Without depots, one empty depot sheet is still included. It keeps the plain sheet name.
    if (depots.empty())
        sheets.push_back(indicatorSheetLayout(db, true));
    for (const auto& depot : depots) {
        FormSheet sheet = indicatorSheetLayout(db, true);
        const std::string kdbm = db::valueText(field(depot, "kdbm"));
        // Each depot sheet is named after its code, e.g. "库区汇总表-001".
        sheet.rename(std::string(kDepotSheetName) + "-" + kdbm);
        fillIndicatorSheet(db, sheet, depot, {qyzzjgdm, kdbm});
        sheets.push_back(std::move(sheet));
        step();
    }

    FormSheet positions = positionListLayout();
    positions.value(3, 3, field(enterprise, "qymc"));
    positions.value(3, 9, field(enterprise, "qyzzjgdm"));
    // Cargo positions come first; the IS NOT NULL condition drops depots, warehouses or bays that
    // have no position. Tanks follow with bay "000", position "01" and key suffix "00001". Rows
    // are ordered by enterprise, depot code, positions before tanks (T), warehouse or tank code,
    // then the full key. Nine columns are kept, so the joined key H lands in sheet column 10.
    const auto positionLines = listLines(
        db,
        "SELECT kd.kdmc, kd.kdbm, cf.cfmc, cf.cfbm AS bh, aj.ajmc, aj.ajbh, hw.hwmc, hw.hwbh, "
        "kd.qyzzjgdm || kd.kdbm || cf.cfbm || aj.ajbh || hw.hwbh AS H, 0 AS T, kd.qyzzjgdm AS q "
        "FROM tz_kudian kd "
        "LEFT JOIN tz_cangfang cf ON cf.qyzzjgdm = kd.qyzzjgdm AND cf.kdbm = kd.kdbm "
        "LEFT JOIN tz_aojian aj ON aj.qyzzjgdm = cf.qyzzjgdm AND aj.kdbm = cf.kdbm AND aj.cfbm = cf.cfbm "
        "LEFT JOIN tz_huowei hw ON hw.qyzzjgdm = aj.qyzzjgdm AND hw.kdbm = aj.kdbm AND hw.cfbm = aj.cfbm "
        "AND hw.ajbh = aj.ajbh "
        "WHERE kd.qyzzjgdm = ?1 AND hw.hwbh IS NOT NULL "
        "UNION ALL "
        "SELECT kd.kdmc, kd.kdbm, yg.ygmc, yg.ygbm AS bh, yg.ygmc, '000', yg.ygmc, '01', "
        "kd.qyzzjgdm || kd.kdbm || yg.ygbm || '00001' AS H, 1 AS T, kd.qyzzjgdm AS q "
        "FROM tz_kudian kd INNER JOIN tz_youguan yg ON yg.kdbm = kd.kdbm AND yg.qyzzjgdm = kd.qyzzjgdm "
        "WHERE kd.qyzzjgdm = ?1 "
        "ORDER BY q, 2, T, bh, H",
        qyzzjgdm, 9);
    // The position list keeps its footer values in consecutive columns 1 to 9.
    fillList(positions, positionLines, 5, 10, 10, {{1, 2, 3, 4, 5, 6, 7, 8, 9}}, enterprise);
    step();

    FormSheet warehouses = warehouseListLayout();
    warehouses.value(3, 3, field(enterprise, "qymc"));
    warehouses.value(3, 15, field(enterprise, "qyzzjgdm"));
    auto warehouseLines = listLines(
        db,
        "SELECT kd.kdmc, cf.cfmc, cf.cfbm, cf.jsnd, cf.cflxmc, cf.zyywmc, cf.sjcr, cf.shjcr, cf.cncd, cf.cnkd, "
        "cf.cnzj, cf.ykgd, cf.cfjgmc_dm, cf.cfjgmc_qt, cf.cfjgmc_wd, cf.cfztmc, cf.cfsyqkmc, cf.jsjcw, cf.jxtf, "
        "cf.hlxz, cf.dwcl, cf.qtcl, cf.qtjs "
        "FROM tz_kudian kd INNER JOIN tz_cangfang cf ON kd.qyzzjgdm = cf.qyzzjgdm AND kd.kdbm = cf.kdbm "
        "WHERE kd.qyzzjgdm = ?1 ORDER BY cf.kdbm, cf.cfbm",
        qyzzjgdm, 23);
    markFlags(warehouseLines, 17);
    // The warehouse list starts at row 6, below its two heading rows.
    fillList(warehouses, warehouseLines, 6, 24, 24, {{2, 3, 5, 6, 8, 9, 11, 12, 14}}, enterprise);
    step();

    FormSheet tanks = tankListLayout();
    tanks.value(3, 3, field(enterprise, "qymc"));
    tanks.value(3, 14, field(enterprise, "qyzzjgdm"));
    auto tankLines = listLines(
        db,
        "SELECT kd.kdmc, yg.ygmc, yg.ygbm, yg.jsnd, yg.ygggmc, yg.zyywmc, yg.sjgr, yg.shjgr, yg.zj, yg.zgd, "
        "yg.zygd, yg.ygztmc, yg.ygsyqkmc, yg.jrzz, yg.cwzz, yg.ywzz, yg.qtzz "
        "FROM tz_kudian kd INNER JOIN tz_youguan yg ON kd.qyzzjgdm = yg.qyzzjgdm AND kd.kdbm = yg.kdbm "
        "WHERE kd.qyzzjgdm = ?1 ORDER BY yg.kdbm, yg.ygbm",
        qyzzjgdm, 17);
    markFlags(tankLines, 13);
    fillList(tanks, tankLines, 6, 18, 18, {{2, 3, 4, 5, 7, 8, 11, 12, 14}}, enterprise);
    step();

    // All queries have finished before the writer is opened. Sheets are written in order:
    // enterprise, depots, then the three lists.
    sheets::XlsxWriter book(target);
    for (const auto& sheet : sheets)
        sheet.writeTo(book);
    positions.writeTo(book);
    warehouses.writeTo(book);
    tanks.writeTo(book);
    book.close();
    step();
    // The count is of depot records, so it is 0 even though an empty depot sheet was written.
    return static_cast<int>(depots.size());
}

} // namespace veltora::documents
