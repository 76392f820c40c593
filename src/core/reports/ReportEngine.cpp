#include "reports/ReportEngine.h"
#include "db/Database.h"
#include "reports/MeasureAccumulator.h"
#include "reports/ReportValues.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <unordered_map>

namespace veltora::reports {

namespace {

using Kind = SummaryLevel::Kind;
using Binds = std::vector<db::Value>;

// A row before its values are known: its label, kind and the value its
// attribution column must equal.
struct RowSpec {
    std::string label;
    RowKind kind;
    std::string key;
};

// One part of a level: rows that share one attribution column and the same
// row-independent conditions.
struct Part {
    std::vector<RowSpec> rows;
    std::string keyColumn; // enterprise column equal to the row's key; empty: one group for all rows
    std::string where;     // conditions on the enterprise q shared by all rows of the part
    Binds binds;
};

std::string_view sourceTable(Source source)
{
    switch (source) {
    case Source::Enterprises:
        return "tz_qiye";
    case Source::Depots:
        return "tz_kudian";
    case Source::Warehouses:
        return "tz_cangfang";
    case Source::Tanks:
        return "tz_youguan";
    }
    return {};
}

std::vector<RowSpec> regionRows(db::Database& db, const std::string& sql, const Binds& binds, const std::string& indent)
{
    auto stmt = db.prepare(sql);
    for (std::size_t i = 0; i < binds.size(); ++i)
        stmt.bind(int(i) + 1, binds[i]);
    std::vector<RowSpec> rows;
    while (stmt.step())
        rows.push_back({indent + stmt.text(0), RowKind::Region, stmt.text(1)});
    return rows;
}

std::int64_t countOf(db::Database& db, const std::string& sql, const Binds& binds)
{
    auto stmt = db.prepare(sql);
    for (std::size_t i = 0; i < binds.size(); ++i)
        stmt.bind(int(i) + 1, binds[i]);
    stmt.step();
    return stmt.integer(0);
}

constexpr const char* kOrdinaryCountyOfProvince =
    "q.xzqhdm IN (SELECT 代码 FROM county WHERE 省直管县标识 = 0 AND substr(代码, 1, 2) = ?)";

void provincialParts(db::Database& db, const ReportDefinition& d, const SummaryLevel& level, std::vector<Part>& parts)
{
    const std::string& p2 = level.region;
    const bool ruleA = d.rules == RuleSet::A;
    const std::string organisation = d.organisationsAsColumns ? std::string() : level.organisation;
    const std::string exclude = organisation.empty() ? "" : " AND q.yqmc <> ?";

    Part cities;
    cities.rows = regionRows(db,
                             "SELECT 名称, 名称 FROM city WHERE substr(代码, 1, 2) = ? AND 名称 NOT IN "
                             "('省直辖县级行政单位', '省直辖县', '自治区直辖县级行政单位') ORDER BY 代码, ID",
                             {p2}, "");
    cities.keyColumn = "shi";
    cities.where = std::string(ruleA ? "substr(q.xzqhdm, 1, 2) = ? AND " : "") + kOrdinaryCountyOfProvince + exclude;
    if (ruleA)
        cities.binds.push_back(p2);
    cities.binds.push_back(p2);
    if (!organisation.empty())
        cities.binds.push_back(organisation);
    parts.push_back(std::move(cities));

    if (!organisation.empty()) {
        const std::int64_t count =
            d.labelSource == LabelSource::Branches
                ? countOf(db, "SELECT EXISTS (SELECT 1 FROM 分公司 WHERE 公司 = ?)", {organisation})
                : countOf(db, "SELECT COUNT(*) FROM 汇总级别 WHERE 汇总级别 = ?", {organisation});
        Part org;
        for (std::int64_t i = 0; i < count; ++i)
            org.rows.push_back({organisation, RowKind::Organisation, {}});
        org.where = "q.yqmc = ?";
        org.binds = {organisation};
        parts.push_back(std::move(org));
    }

    const std::int64_t headings = countOf(
        db, "SELECT COUNT(*) FROM city WHERE substr(代码, 1, 2) = ? AND 名称 = '省直辖县'", {p2});
    Part heading;
    for (std::int64_t i = 0; i < headings; ++i)
        heading.rows.push_back({kHeadingRowLabel, RowKind::Heading, {}});
    parts.push_back(std::move(heading));

    Part counties;
    counties.rows = regionRows(db,
                               "SELECT 名称, 名称 FROM county WHERE substr(代码, 1, 2) = ? AND 省直管县标识 = 1 "
                               "ORDER BY 代码, ID",
                               {p2}, ruleA ? "       " : "      ");
    counties.keyColumn = "xian";
    std::string where = ruleA ? "substr(q.xzqhdm, 1, 2) = ?" : "";
    if (ruleA)
        counties.binds.push_back(p2);
    if (!organisation.empty()) {
        where += where.empty() ? "q.yqmc <> ?" : exclude;
        counties.binds.push_back(organisation);
    }
    counties.where = where;
    parts.push_back(std::move(counties));
}

std::vector<Part> partsOf(db::Database& db, const ReportDefinition& d, const SummaryLevel& level)
{
    std::vector<Part> parts;
    const bool ruleA = d.rules == RuleSet::A;
    switch (level.kind) {
    case Kind::None:
        break;
    case Kind::National: {
        Part p;
        p.rows = regionRows(db, "SELECT 名称, 名称 FROM province ORDER BY 代码, ID", {}, "");
        p.keyColumn = "sheng";
        parts.push_back(std::move(p));
        break;
    }
    case Kind::Provincial:
        provincialParts(db, d, level, parts);
        break;
    case Kind::City: {
        Part p;
        p.rows = regionRows(db,
                            "SELECT 名称, 名称 FROM county WHERE 省直管县标识 = 0 AND substr(代码, 1, 4) = ? "
                            "ORDER BY 代码, ID",
                            {level.region}, "");
        p.keyColumn = "xian";
        if (ruleA) {
            p.where = "substr(q.xzqhdm, 1, 4) = ?";
            p.binds = {level.region};
        }
        parts.push_back(std::move(p));
        break;
    }
    case Kind::County: {
        Part p;
        p.rows = regionRows(db,
                            std::string("SELECT DISTINCT qymc, qyzzjgdm FROM tz_qiye WHERE xzqhdm = ?") +
                                (ruleA ? " AND yqmc <> '新疆建设兵团'" : "") + " ORDER BY qymc, qyzzjgdm",
                            {level.region}, "");
        p.keyColumn = "qyzzjgdm";
        parts.push_back(std::move(p));
        break;
    }
    case Kind::Organisation: {
        Part p;
        p.rows = regionRows(db, "SELECT 分公司, 分公司 FROM 分公司 WHERE 公司 = ? ORDER BY ID", {level.organisation}, "");
        p.keyColumn = "fgs";
        if (!d.organisationsAsColumns) {
            p.where = "q.yqmc = ?";
            p.binds = {level.organisation};
        }
        parts.push_back(std::move(p));
        break;
    }
    }
    return parts;
}

// The conditions on the enterprise q that a record's enterprise must pass to
// reach some row of the part: the part's own and, with a key column, a key
// that one of the rows asks for.
std::string enterpriseFilter(const Part& part, Binds& binds)
{
    std::string where = part.where;
    binds.insert(binds.end(), part.binds.begin(), part.binds.end());
    if (!part.keyColumn.empty()) {
        std::string keys;
        for (const auto& row : part.rows) {
            keys += keys.empty() ? "?" : ", ?";
            binds.push_back(row.key);
        }
        where += (where.empty() ? "" : " AND ") + ("q." + part.keyColumn + " IN (" + keys + ")");
    }
    return where;
}

// The enterprises that reach some row of the table, each with the running
// sums of its records and the row groups it belongs to.
struct Attribution {
    struct Enterprise {
        MeasureSums sums;
        std::vector<std::size_t> groups;
    };
    std::unordered_map<std::string, Enterprise> enterprises;
    std::map<std::pair<std::size_t, std::string>, std::size_t> groupIndex; // (part, key) → group
    std::size_t groupCount = 0;
};

// One table being built: its rows, its measures and where its records go.
struct TablePlan {
    const ReportDefinition* definition;
    std::vector<Part> parts;
    MeasureAccumulator measures;
    Attribution attribution;
    Attribution::Enterprise* current = nullptr; // the enterprise of the record being read
};

void bindAll(db::Statement& stmt, const Binds& binds)
{
    for (std::size_t i = 0; i < binds.size(); ++i)
        stmt.bind(int(i) + 1, binds[i]);
}

bool hasValues(const Part& part) { return !part.rows.empty() && part.rows.front().kind != RowKind::Heading; }

// Finds, part by part, the enterprises that pass the part's test and the key
// of the row group each one reaches.
void attribute(db::Database& db, TablePlan& plan)
{
    Attribution& a = plan.attribution;
    for (std::size_t p = 0; p < plan.parts.size(); ++p) {
        const Part& part = plan.parts[p];
        if (!hasValues(part))
            continue;
        Binds binds;
        const std::string where = enterpriseFilter(part, binds);
        auto stmt = db.prepare("SELECT q.qyzzjgdm, " +
                               (part.keyColumn.empty() ? std::string("''") : "q." + part.keyColumn) +
                               " FROM tz_qiye q" + (where.empty() ? std::string() : " WHERE " + where));
        bindAll(stmt, binds);
        while (stmt.step()) {
            if (stmt.isNull(0) || stmt.isNull(1))
                continue; // equal to nothing
            auto [it, added] = a.groupIndex.emplace(std::make_pair(p, stmt.text(1)), a.groupCount);
            if (added)
                ++a.groupCount;
            auto [e, fresh] = a.enterprises.try_emplace(stmt.text(0));
            if (fresh)
                e->second.sums = plan.measures.empty();
            e->second.groups.push_back(it->second);
        }
    }
}

// One pass over a source table for every table that reads it: each record
// whose enterprise reaches a row of a table adds to that enterprise's sums.
// Below the national level only the records of attributed enterprises are read.
void scanSource(db::Database& db, Source source, std::vector<TablePlan*>& plans,
                const std::vector<std::string>& columns, bool wholeCountry)
{
    bool anyone = false;
    for (const auto* plan : plans)
        anyone = anyone || !plan->attribution.enterprises.empty();
    if (!anyone)
        return;
    std::string sql = "SELECT s.qyzzjgdm";
    for (const auto& column : columns)
        sql += ", s." + column;
    sql += " FROM " + std::string(sourceTable(source)) + " s";
    Binds binds;
    if (!wholeCountry) {
        std::string any;
        bool everyone = false;
        for (const auto* plan : plans)
            for (const auto& part : plan->parts) {
                if (!hasValues(part))
                    continue;
                const std::string where = enterpriseFilter(part, binds);
                everyone = everyone || where.empty();
                any += (any.empty() ? "(" : " OR (") + where + ")";
            }
        if (everyone)
            binds.clear();
        else if (!any.empty())
            sql += " WHERE s.qyzzjgdm IN (SELECT q.qyzzjgdm FROM tz_qiye q WHERE " + any + ")";
    }
    auto stmt = db.prepare(sql);
    bindAll(stmt, binds);
    sqlite3_stmt* raw = stmt.handle();
    std::vector<RecordCell> cells;
    std::string lastCode;
    bool started = false;
    while (stmt.step()) {
        if (sqlite3_column_type(raw, 0) == SQLITE_NULL)
            continue;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        const std::string_view code(text, std::size_t(sqlite3_column_bytes(raw, 0)));
        if (!started || code != lastCode) {
            // Records come grouped by enterprise: look the enterprise up once per run.
            started = true;
            lastCode.assign(code);
            for (auto* plan : plans) {
                auto it = plan->attribution.enterprises.find(lastCode);
                plan->current = it == plan->attribution.enterprises.end() ? nullptr : &it->second;
            }
        }
        bool read = false;
        for (auto* plan : plans) {
            if (!plan->current)
                continue;
            if (!read) {
                readRecordCells(raw, 1, columns.size(), cells);
                read = true;
            }
            plan->measures.add(cells, plan->current->sums);
        }
    }
}

std::vector<ReportRow> rowsOf(const TablePlan& plan)
{
    const ReportDefinition& d = *plan.definition;
    const auto& measures = plan.measures;
    const Attribution& a = plan.attribution;
    std::vector<MeasureSums> groupSums(a.groupCount, measures.empty());
    for (const auto& [code, enterprise] : a.enterprises)
        for (auto g : enterprise.groups)
            measures.add(enterprise.sums, groupSums[g]);
    std::vector<ReportRow> out;
    for (std::size_t p = 0; p < plan.parts.size(); ++p) {
        const Part& part = plan.parts[p];
        for (const auto& planned : part.rows) {
            ReportRow row{planned.label, planned.kind, std::vector<db::Value>(d.columns.size())};
            if (planned.kind == RowKind::Heading) {
                out.push_back(std::move(row));
                continue;
            }
            auto it = a.groupIndex.find({p, planned.key});
            row.values = measures.values(it != a.groupIndex.end() ? groupSums[it->second] : measures.empty());
            for (auto& v : row.values)
                if (db::isNull(v))
                    v = std::int64_t(0); // an empty sum, or a row without records
            for (std::size_t c = 0; c < d.columns.size(); ++c) {
                const auto& m = d.columns[c];
                if (m.aggregate != MeasureColumn::Aggregate::TotalOf)
                    continue;
                db::Value sum = std::int64_t(0);
                for (int column : m.parts)
                    sum = addValues(sum, row.values[std::size_t(column - 1)]);
                row.values[c] = sum;
            }
            out.push_back(std::move(row));
        }
    }
    return out;
}

} // namespace

std::vector<std::vector<ReportRow>> buildReports(db::Database& db,
                                                 const std::vector<const ReportDefinition*>& definitions,
                                                 const SummaryLevel& level,
                                                 const std::function<void(double)>& progress)
{
    // Plans of tables with the same source share one scan and its select list.
    std::map<Source, std::vector<std::string>> columns;
    std::vector<std::unique_ptr<TablePlan>> plans;
    for (const auto* d : definitions) {
        auto plan = std::unique_ptr<TablePlan>(
            new TablePlan{d, partsOf(db, *d, level), MeasureAccumulator(*d, columns[d->source]), {}, nullptr});
        attribute(db, *plan);
        plans.push_back(std::move(plan));
    }
    if (progress)
        progress(0.1);
    std::size_t done = 0;
    for (const auto& [source, selectList] : columns) {
        std::vector<TablePlan*> reading;
        for (auto& plan : plans)
            if (plan->definition->source == source)
                reading.push_back(plan.get());
        scanSource(db, source, reading, selectList, level.kind == Kind::National);
        if (progress)
            progress(0.1 + 0.85 * double(++done) / double(columns.size()));
    }
    std::vector<std::vector<ReportRow>> out;
    for (const auto& plan : plans)
        out.push_back(rowsOf(*plan));
    if (progress)
        progress(1.0);
    return out;
}

std::vector<ReportRow> buildReportRows(db::Database& db, const ReportDefinition& d, const SummaryLevel& level,
                                       const std::function<void(double)>& progress)
{
    return std::move(buildReports(db, {&d}, level, progress).front());
}

} // namespace veltora::reports
