#include "reports/ReportEngine.h"
#include "db/Database.h"
#include "reports/MeasureAccumulator.h"
#include "reports/ReportValues.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <variant>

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

// Which enterprises reach which row groups of a table: the answer of its
// parts' queries. Tables whose parts ask the same questions (at national
// level all 27) share one, so tz_qiye is asked once for all of them.
struct Membership {
    std::unordered_map<std::string, std::uint32_t> numbers;                 // qyzzjgdm → enterprise number
    std::vector<std::vector<std::uint32_t>> groups;                         // enterprise number → its row groups
    std::map<std::pair<std::size_t, std::string>, std::uint32_t> groupIndex; // (part, key) → group
    std::uint32_t groupCount = 0;
};

// One table being built: its rows, its measures and the running sums of
// each row group.
struct TablePlan {
    const ReportDefinition* definition;
    std::vector<Part> parts;
    MeasureAccumulator measures;
    std::shared_ptr<const Membership> membership;
    std::vector<MeasureSums> groupSums;
};

void bindAll(db::Statement& stmt, const Binds& binds)
{
    for (std::size_t i = 0; i < binds.size(); ++i)
        stmt.bind(int(i) + 1, binds[i]);
}

bool hasValues(const Part& part) { return !part.rows.empty() && part.rows.front().kind != RowKind::Heading; }

// The query of each part with values, as the key under which tables share
// their membership.
std::string membershipKey(const std::vector<Part>& parts)
{
    std::string key;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (!hasValues(parts[p]))
            continue;
        Binds binds;
        key += std::to_string(p) + '|' + parts[p].keyColumn + '|' + enterpriseFilter(parts[p], binds);
        for (const auto& bind : binds) {
            const std::string text = std::visit(
                [](const auto& v) -> std::string {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::monostate>)
                        return "N";
                    else if constexpr (std::is_same_v<T, std::string>)
                        return "T" + v;
                    else
                        return "V" + std::to_string(v);
                },
                bind);
            key += '|' + std::to_string(text.size()) + ':' + text; // sized, so no two lists run together
        }
        key += '\n';
    }
    return key;
}

// Finds, part by part, the enterprises that pass the part's test and the key
// of the row group each one reaches.
std::shared_ptr<const Membership> findMembership(db::Database& db, const std::vector<Part>& parts)
{
    auto m = std::make_shared<Membership>();
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const Part& part = parts[p];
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
            auto [group, added] = m->groupIndex.emplace(std::make_pair(p, stmt.text(1)), m->groupCount);
            if (added)
                ++m->groupCount;
            auto [e, fresh] = m->numbers.try_emplace(stmt.text(0), std::uint32_t(m->groups.size()));
            if (fresh)
                m->groups.emplace_back();
            m->groups[e->second].push_back(group->second);
        }
    }
    return m;
}

// One pass over a source table for every table that reads it: each record
// whose enterprise reaches a row group of a table adds to that group's sums.
// Below the national level only the records of attributed enterprises are read.
// A whole-country scan reads in record order and tells `scanned` how far it
// got (0..1) every few thousand records.
void scanSource(db::Database& db, Source source, std::vector<TablePlan*>& plans,
                const std::vector<std::string>& columns, bool wholeCountry,
                const std::function<void(double)>& scanned)
{
    bool anyone = false;
    for (const auto* plan : plans)
        anyone = anyone || !plan->membership->numbers.empty();
    if (!anyone)
        return;
    std::string sql = "SELECT s.qyzzjgdm, s.rowid";
    for (const auto& column : columns)
        sql += ", s." + column;
    sql += " FROM " + std::string(sourceTable(source)) + " s";
    double lastRecord = 0;
    if (wholeCountry) {
        auto last = db.prepare("SELECT max(rowid) FROM " + std::string(sourceTable(source)));
        if (last.step() && !last.isNull(0))
            lastRecord = double(last.integer(0));
    }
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
    // The distinct memberships of the tables read here, and each table's.
    std::vector<const Membership*> memberships;
    std::vector<std::size_t> membershipOf;
    for (const auto* plan : plans) {
        auto it = std::find(memberships.begin(), memberships.end(), plan->membership.get());
        membershipOf.push_back(std::size_t(it - memberships.begin()));
        if (it == memberships.end())
            memberships.push_back(plan->membership.get());
    }
    static const std::vector<std::uint32_t> kNoGroups;
    std::vector<const std::vector<std::uint32_t>*> current(memberships.size(), &kNoGroups);

    auto stmt = db.prepare(sql);
    bindAll(stmt, binds);
    sqlite3_stmt* raw = stmt.handle();
    std::vector<RecordCell> cells;
    std::string lastCode;
    bool started = false;
    constexpr unsigned kProgressEvery = 1 << 14;
    unsigned records = 0;
    while (stmt.step()) {
        if (scanned && lastRecord > 0 && ++records % kProgressEvery == 0)
            scanned(std::min(1.0, double(sqlite3_column_int64(raw, 1)) / lastRecord));
        if (sqlite3_column_type(raw, 0) == SQLITE_NULL)
            continue;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        const std::string_view code(text, std::size_t(sqlite3_column_bytes(raw, 0)));
        if (!started || code != lastCode) {
            // Records come grouped by enterprise: look the enterprise up once per run.
            started = true;
            lastCode.assign(code);
            for (std::size_t m = 0; m < memberships.size(); ++m) {
                auto it = memberships[m]->numbers.find(lastCode);
                current[m] = it == memberships[m]->numbers.end() ? &kNoGroups : &memberships[m]->groups[it->second];
            }
        }
        bool read = false;
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const auto& groups = *current[membershipOf[i]];
            if (groups.empty())
                continue;
            if (!read) {
                readRecordCells(raw, 2, columns.size(), cells);
                read = true;
            }
            for (auto g : groups)
                plans[i]->measures.add(cells, plans[i]->groupSums[g]);
        }
    }
}

std::vector<ReportRow> rowsOf(const TablePlan& plan)
{
    const ReportDefinition& d = *plan.definition;
    const auto& measures = plan.measures;
    const Membership& m = *plan.membership;
    std::vector<ReportRow> out;
    for (std::size_t p = 0; p < plan.parts.size(); ++p) {
        const Part& part = plan.parts[p];
        for (const auto& planned : part.rows) {
            ReportRow row{planned.label, planned.kind, std::vector<db::Value>(d.columns.size())};
            if (planned.kind == RowKind::Heading) {
                out.push_back(std::move(row));
                continue;
            }
            auto it = m.groupIndex.find({p, planned.key});
            row.values = measures.values(it != m.groupIndex.end() ? plan.groupSums[it->second] : measures.empty());
            for (auto& v : row.values)
                if (db::isNull(v))
                    v = std::int64_t(0); // an empty sum, or a row without records
            for (std::size_t c = 0; c < d.columns.size(); ++c) {
                const auto& col = d.columns[c];
                if (col.aggregate != MeasureColumn::Aggregate::TotalOf)
                    continue;
                db::Value sum = std::int64_t(0);
                for (int column : col.parts)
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
    std::map<std::string, std::shared_ptr<const Membership>> memberships;
    std::vector<std::unique_ptr<TablePlan>> plans;
    // Finding the rows and their enterprises takes the first tenth, the
    // scans the next 85 %, by the records they have read.
    for (const auto* d : definitions) {
        auto plan = std::unique_ptr<TablePlan>(
            new TablePlan{d, partsOf(db, *d, level), MeasureAccumulator(*d, columns[d->source]), nullptr, {}});
        auto& membership = memberships[membershipKey(plan->parts)];
        if (!membership)
            membership = findMembership(db, plan->parts);
        plan->membership = membership;
        plan->groupSums.assign(membership->groupCount, plan->measures.empty());
        plans.push_back(std::move(plan));
        if (progress)
            progress(0.1 * double(plans.size()) / double(definitions.size()));
    }
    std::size_t done = 0;
    for (const auto& [source, selectList] : columns) {
        std::vector<TablePlan*> reading;
        for (auto& plan : plans)
            if (plan->definition->source == source)
                reading.push_back(plan.get());
        auto scanned = [&](double share) {
            if (progress)
                progress(0.1 + 0.85 * (double(done) + share) / double(columns.size()));
        };
        scanSource(db, source, reading, selectList, level.kind == Kind::National, scanned);
        ++done;
        scanned(0);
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
