#include "reports/CodeComparison.h"
#include "base/AtomicFile.h"
#include "db/Database.h"
#include "model/Regions.h"
#include "sheets/XlsxWriter.h"
#include "text/Csv.h"
#include "text/Trim.h"

namespace fs = std::filesystem;

namespace veltora::reports {

namespace {

constexpr const char* kCorps = "新疆生产建设兵团";
constexpr const char* kStateFarms = "黑龙江省农垦总局";

// Every cargo position (joined to bay, warehouse, depot and enterprise, each
// partner optional) and every tank (joined to depot and enterprise). Each arm
// ends where a region filter adds its enterprise condition.
constexpr const char* kPositionArm =
    "SELECT q.sheng, q.shi, q.xian, q.qymc, kd.kdmc, kd.kdbm, cf.cfmc, cf.cfbm, aj.ajmc, aj.ajbh, hw.hwmc, "
    "hw.hwbh, "
    "COALESCE(kd.qyzzjgdm, '') || COALESCE(kd.kdbm, '') || COALESCE(cf.cfbm, '') || COALESCE(aj.ajbh, '000') || "
    "COALESCE(hw.hwbh, '000') AS code, "
    "q.yqmc AS yqmc, kd.qyzzjgdm AS dq, kd.kdbm AS dk, 0 AS kind "
    "FROM tz_huowei hw "
    "LEFT JOIN tz_aojian aj ON aj.ajbh = hw.ajbh AND aj.cfbm = hw.cfbm AND aj.kdbm = hw.kdbm "
    "AND aj.qyzzjgdm = hw.qyzzjgdm "
    "LEFT JOIN tz_cangfang cf ON cf.cfbm = hw.cfbm AND cf.kdbm = hw.kdbm AND cf.qyzzjgdm = hw.qyzzjgdm "
    "LEFT JOIN tz_kudian kd ON kd.kdbm = cf.kdbm AND kd.qyzzjgdm = cf.qyzzjgdm "
    "LEFT JOIN tz_qiye q ON q.qyzzjgdm = cf.qyzzjgdm";
constexpr const char* kTankArm =
    "SELECT q.sheng, q.shi, q.xian, q.qymc, kd.kdmc, kd.kdbm, yg.ygmc, yg.ygbm, yg.ygmc, '000', yg.ygmc, '01', "
    "COALESCE(kd.qyzzjgdm, '') || COALESCE(kd.kdbm, '') || COALESCE(yg.ygbm, '') || '00001', "
    "q.yqmc, kd.qyzzjgdm, kd.kdbm, 1 "
    "FROM tz_youguan yg "
    "LEFT JOIN tz_kudian kd ON kd.kdbm = yg.kdbm AND kd.qyzzjgdm = yg.qyzzjgdm "
    "LEFT JOIN tz_qiye q ON q.qyzzjgdm = yg.qyzzjgdm";

using text::trimmed;

std::vector<std::string> names(const std::vector<model::Region>& regions)
{
    std::vector<std::string> out;
    for (const auto& r : regions)
        out.push_back(r.name);
    return out;
}

std::string padded(const std::string& text) { return "  " + text + "  "; }

} // namespace

void forEachCodeComparisonRow(db::Database& db, const CodeComparisonFilter& filter,
                              const std::function<void(const CodeComparisonRow&)>& visit)
{
    // The region conditions on the enterprise, by column (fixed names only).
    std::vector<std::pair<const char*, std::string>> conditions;
    const std::string province = trimmed(filter.province);
    if (!province.empty()) {
        conditions.emplace_back("sheng", province);
        const std::string city = trimmed(filter.city);
        if (!city.empty()) {
            conditions.emplace_back("shi", city);
            const std::string county = trimmed(filter.county);
            if (!county.empty())
                conditions.emplace_back("xian", county);
        }
        if (!filter.organisation.empty())
            conditions.emplace_back("yqmc", filter.organisation);
    }
    auto conditionText = [&conditions](const std::string& prefix) {
        std::string text;
        for (const auto& condition : conditions)
            text += (text.empty() ? "" : " AND ") + prefix + condition.first + " = ?";
        return text;
    };
    std::string sql;
    std::vector<std::string> values;
    if (conditions.empty()) {
        sql = std::string(kPositionArm) + " UNION ALL " + kTankArm;
    } else {
        // A row is listed when its enterprise (joined through the warehouse or
        // tank) passes the conditions. Each arm also asks for records of the
        // region's enterprises, which that implies, so it starts from their
        // records by index instead of joining every record of the country.
        const std::string enterprises = "(SELECT qyzzjgdm FROM tz_qiye WHERE " + conditionText("") + ")";
        const std::string passes = conditionText("q.");
        sql = std::string("SELECT * FROM (") + kPositionArm + " WHERE hw.qyzzjgdm IN " + enterprises + " AND " +
              passes + " UNION ALL " + kTankArm + " WHERE yg.qyzzjgdm IN " + enterprises + " AND " + passes +
              ") ORDER BY dq, dk, kind, code";
        for (int copy = 0; copy < 4; ++copy)
            for (const auto& condition : conditions)
                values.push_back(condition.second);
    }
    auto query = db.prepare(sql);
    for (std::size_t i = 0; i < values.size(); ++i)
        query.bind(static_cast<int>(i) + 1, values[i]);
    CodeComparisonRow row;
    std::string* fields[] = {&row.sheng, &row.shi,  &row.xian, &row.qymc, &row.kdmc, &row.kdbm,     &row.cfmc,
                             &row.cfbm,  &row.ajmc, &row.ajbh, &row.hwmc, &row.hwbh, &row.wholeCode};
    while (query.step()) {
        for (int c = 0; c < 13; ++c)
            *fields[c] = query.text(c);
        row.tank = query.integer(16) == 1;
        visit(row);
    }
}

std::vector<CodeComparisonRow> codeComparisonRows(db::Database& db, const CodeComparisonFilter& filter)
{
    std::vector<CodeComparisonRow> rows;
    forEachCodeComparisonRow(db, filter, [&rows](const CodeComparisonRow& row) { rows.push_back(row); });
    return rows;
}

CodeComparisonFilter codeComparisonFilter(const std::string& hzjb, const std::string& province,
                                          const std::string& city, const std::string& county)
{
    CodeComparisonFilter filter{province, city, county, {}};
    if (hzjb == kCorps || hzjb == kStateFarms)
        filter.organisation = hzjb;
    return filter;
}

CodeComparisonFilter scopeFilter(const shell::SummaryScope& scope)
{
    const std::string& level = scope.hzjb;
    if (level == kCorps)
        return {"新疆维吾尔自治区", "", "", kCorps};
    if (level == kStateFarms)
        return {"黑龙江省", "", "", kStateFarms};
    if (level == "省级汇总")
        return {scope.sheng, "", "", ""};
    if (level == "地级汇总")
        return {scope.sheng, scope.shi, "", ""};
    if (level == "县级汇总")
        return {scope.sheng, scope.shi, scope.xian, ""};
    return {};
}

std::vector<std::string> citiesOfProvince(db::Database& db, const std::string& province)
{
    const auto p = model::Regions(db).provinceByName(province);
    return p ? names(model::Regions(db).citiesOf(p->code.substr(0, 2))) : std::vector<std::string>{};
}

std::vector<std::string> countiesOfCity(db::Database& db, const std::string& province, const std::string& city)
{
    const auto c = model::Regions(db).cityByName(province, city);
    return c ? names(model::Regions(db).countiesOf(c->code.substr(0, 4))) : std::vector<std::string>{};
}

RegionChoices initialRegionChoices(db::Database& db, const shell::SummaryScope& scope)
{
    model::Regions regions(db);
    RegionChoices choices;
    const std::string& level = scope.hzjb;
    auto only = [](const std::optional<model::Region>& r) {
        return r ? std::vector<std::string>{r->name} : std::vector<std::string>{};
    };
    if (level == "国家汇总") {
        choices.provinces = names(regions.provinces());
        choices.provinceEnabled = true;
    } else if (level == kCorps) {
        choices.provinces = only(regions.provinceByName("新疆维吾尔自治区"));
    } else if (level == kStateFarms) {
        choices.provinces = only(regions.provinceByName("黑龙江省"));
    } else {
        choices.provinces = only(regions.provinceByName(scope.sheng));
    }
    const std::string province = choices.provinces.empty() ? std::string() : choices.provinces.front();
    if (level == "地级汇总" || level == "县级汇总")
        choices.cities = only(regions.cityByName(province, scope.shi));
    else
        choices.cities = citiesOfProvince(db, province);
    const std::string city = choices.cities.empty() ? std::string() : choices.cities.front();
    if (level == "县级汇总") {
        const auto county = regions.countyByNames(province, city, scope.xian);
        if (county)
            choices.counties = {county->name};
    } else {
        choices.counties = countiesOfCity(db, province, city);
    }
    choices.cityEnabled = level != "地级汇总" && level != "县级汇总";
    choices.countyEnabled = level != "县级汇总";
    return choices;
}

const std::array<const char*, kCodeComparisonColumns>& codeComparisonHeadings()
{
    static const std::array<const char*, kCodeComparisonColumns> headings = {
        "序号",     "省",       "市",       "县",       "企业名称", "库区名称", "库区编号",
        "仓房（油罐）名称", "仓房（油罐）编号", "廒间名称", "廒间编号", "货位名称", "货位编号", "整体编号"};
    return headings;
}

std::array<std::string, kCodeComparisonColumns> codeComparisonCells(const CodeComparisonRow& row, int serial)
{
    return {std::to_string(serial), row.sheng,         row.shi,          row.xian,
            padded(row.qymc),       padded(row.kdmc),  row.kdbm,         padded(row.cfmc),
            row.cfbm,               padded(row.ajmc),  row.ajbh,         padded(row.hwmc),
            row.hwbh,               padded(row.wholeCode)};
}

CodeComparisonCsv::CodeComparisonCsv(const fs::path& file) : out_(file)
{
    line(codeComparisonHeadings());
}

template <class Cells>
void CodeComparisonCsv::line(const Cells& cells)
{
    bool first = true;
    for (const auto& cell : cells) {
        pending_ += (first ? "" : ",") + text::csvField(trimmed(cell));
        first = false;
    }
    pending_ += "\r\n";
    if (pending_.size() >= 1 << 16) {
        out_.write(pending_);
        pending_.clear();
    }
}

void CodeComparisonCsv::add(const CodeComparisonRow& row) { line(codeComparisonCells(row, int(++rows_))); }

std::size_t CodeComparisonCsv::commit()
{
    out_.write(pending_);
    pending_.clear();
    out_.commit();
    return rows_;
}

std::size_t writeCodeComparisonCsv(db::Database& db, const CodeComparisonFilter& filter, const fs::path& file)
{
    CodeComparisonCsv csv(file);
    forEachCodeComparisonRow(db, filter, [&csv](const CodeComparisonRow& row) { csv.add(row); });
    return csv.commit();
}

void writeCodeComparisonWorkbook(const std::vector<CodeComparisonRow>& rows, const std::string& title,
                                 const std::string& summaryUnitCaption, const fs::path& file)
{
    sheets::XlsxWriter book(file);
    const int sheet = book.addSheet("Sheet1");
    sheets::CellFormat titleFormat;
    titleFormat.fontName = "宋体";
    titleFormat.fontSize = 18;
    titleFormat.bold = true;
    titleFormat.align = sheets::CellFormat::Align::Center;
    titleFormat.valign = sheets::CellFormat::VAlign::Center;
    book.merge(sheet, 0, 0, 0, kCodeComparisonColumns - 1, title, titleFormat);
    book.setRowHeight(sheet, 0, 36);
    sheets::CellFormat unitFormat;
    unitFormat.fontName = "宋体";
    unitFormat.fontSize = 12;
    book.writeText(sheet, 2, 0, summaryUnitCaption, unitFormat);
    sheets::CellFormat head;
    head.fontName = "宋体";
    head.fontSize = 14;
    head.bold = true;
    head.border = 2;
    head.align = sheets::CellFormat::Align::Center;
    head.valign = sheets::CellFormat::VAlign::Center;
    head.wrap = true;
    for (int c = 0; c < kCodeComparisonColumns; ++c)
        book.writeText(sheet, 3, c, codeComparisonHeadings()[static_cast<std::size_t>(c)], head);
    book.setRowHeight(sheet, 3, 40);
    book.repeatRows(sheet, 3, 3);
    book.setColumnWidth(sheet, 0, 0, 8);
    book.setColumnWidth(sheet, 1, 3, 14);
    book.setColumnWidth(sheet, 4, 5, 30);
    book.setColumnWidth(sheet, 6, 12, 16);
    book.setColumnWidth(sheet, 13, 13, 28);

    sheets::CellFormat line;
    line.fontName = "宋体";
    line.fontSize = 14;
    line.numberFormat = "@";
    line.border = 2;
    line.valign = sheets::CellFormat::VAlign::Center;
    sheets::CellFormat last = line;
    last.bottomBorder = 5;
    int serial = 0;
    for (const auto& row : rows) {
        const int r = 4 + serial;
        const auto cells = codeComparisonCells(row, ++serial);
        for (int c = 0; c < kCodeComparisonColumns; ++c)
            book.writeText(sheet, r, c, trimmed(cells[static_cast<std::size_t>(c)]),
                           serial == static_cast<int>(rows.size()) ? last : line);
        book.setRowHeight(sheet, r, 27);
    }
    book.close();
}

} // namespace veltora::reports
