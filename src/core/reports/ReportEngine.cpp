#include "reports/ReportEngine.h"
#include "db/Database.h"
#include "reports/ReportValues.h"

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
// row-independent conditions, so that one grouped pass serves them all.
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

std::string_view opText(Condition::Op op)
{
    switch (op) {
    case Condition::Op::Equal:
        return " = ?";
    case Condition::Op::Greater:
        return " > ?";
    case Condition::Op::GreaterOrEqual:
        return " >= ?";
    case Condition::Op::Less:
        return " < ?";
    case Condition::Op::LessOrEqual:
        return " <= ?";
    }
    return {};
}

db::Value boundValue(const Condition& c)
{
    if (const auto* n = std::get_if<std::int64_t>(&c.value))
        return *n;
    return std::string(std::get<std::string_view>(c.value));
}

// The aggregate of a measure column as conditional aggregation over the
// source record `alias`.
std::string aggregateSql(const MeasureColumn& m, const std::string& alias, Binds& binds)
{
    std::string filter;
    for (const auto& c : m.filter) {
        filter += filter.empty() ? "" : " AND ";
        filter += alias + "." + std::string(c.column) + std::string(opText(c.op));
        binds.push_back(boundValue(c));
    }
    const std::string column = alias + "." + std::string(m.column);
    switch (m.aggregate) {
    case MeasureColumn::Aggregate::CountNonNull:
        return filter.empty() ? "COUNT(" + column + ")" : "COUNT(CASE WHEN " + filter + " THEN " + column + " END)";
    case MeasureColumn::Aggregate::CountAll:
        return filter.empty() ? "COUNT(*)" : "COUNT(CASE WHEN " + filter + " THEN 1 END)";
    case MeasureColumn::Aggregate::Sum:
        return filter.empty() ? "SUM(" + column + ")" : "SUM(CASE WHEN " + filter + " THEN " + column + " END)";
    case MeasureColumn::Aggregate::TotalOf:
        break;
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

// Runs one grouped pass for a part; returns the measures by attribution key
// ("" when the part has no key column).
std::unordered_map<std::string, std::vector<db::Value>> aggregate(db::Database& db, const ReportDefinition& d,
                                                                  const Part& part)
{
    Binds binds;
    std::string sql = "SELECT " + (part.keyColumn.empty() ? std::string("''") : "q." + part.keyColumn);
    std::vector<std::size_t> measured;
    const std::string alias = d.source == Source::Enterprises ? "q" : "s";
    for (std::size_t c = 0; c < d.columns.size(); ++c) {
        if (d.columns[c].aggregate == MeasureColumn::Aggregate::TotalOf)
            continue;
        sql += ", " + aggregateSql(d.columns[c], alias, binds);
        measured.push_back(c);
    }
    sql += d.source == Source::Enterprises
               ? " FROM tz_qiye q"
               : " FROM " + std::string(sourceTable(d.source)) + " s JOIN tz_qiye q ON q.qyzzjgdm = s.qyzzjgdm";
    std::string where = part.where;
    for (const auto& v : part.binds)
        binds.push_back(v);
    if (!part.keyColumn.empty()) {
        // Only the keys some row asks for: lets the pass skip the rest of the country.
        std::string keys;
        for (const auto& row : part.rows) {
            keys += keys.empty() ? "?" : ", ?";
            binds.push_back(row.key);
        }
        where += (where.empty() ? "" : " AND ") + ("q." + part.keyColumn + " IN (" + keys + ")");
    }
    if (!where.empty())
        sql += " WHERE " + where;
    if (!part.keyColumn.empty())
        sql += " GROUP BY q." + part.keyColumn;

    auto stmt = db.prepare(sql);
    for (std::size_t i = 0; i < binds.size(); ++i)
        stmt.bind(int(i) + 1, binds[i]);
    std::unordered_map<std::string, std::vector<db::Value>> groups;
    while (stmt.step()) {
        if (stmt.isNull(0))
            continue;
        std::vector<db::Value> values(d.columns.size());
        for (std::size_t i = 0; i < measured.size(); ++i)
            values[measured[i]] = stmt.value(int(i) + 1);
        groups.emplace(stmt.text(0), std::move(values));
    }
    return groups;
}

} // namespace

std::vector<ReportRow> buildReportRows(db::Database& db, const ReportDefinition& d, const SummaryLevel& level,
                                       const std::function<void(double)>& progress)
{
    std::vector<ReportRow> out;
    const auto parts = partsOf(db, d, level);
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const Part& part = parts[p];
        if (part.rows.empty())
            continue;
        if (part.rows.front().kind == RowKind::Heading) {
            for (const auto& spec : part.rows)
                out.push_back({spec.label, spec.kind, std::vector<db::Value>(d.columns.size())});
            continue;
        }
        const auto groups = aggregate(db, d, part);
        for (const auto& spec : part.rows) {
            ReportRow row{spec.label, spec.kind, {}};
            auto it = groups.find(spec.key);
            row.values = it != groups.end() ? it->second : std::vector<db::Value>(d.columns.size());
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
        if (progress)
            progress(double(p + 1) / double(parts.size()));
    }
    return out;
}

} // namespace veltora::reports
