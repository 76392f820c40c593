/*
 * Builds the expected rows of a summary table straight from SQL, so the report engine's rows can
 * be checked against them. oracleReportRows chooses the outer row source by summary level:
 * provinces, cities with province-administered counties, counties, enterprises, or an
 * organisation's branches. It then adds one correlated scalar subquery per measure column through
 * measures and measure. Each subquery's WHERE starts with a level-specific test tying enterprise q
 * to outer row r, followed by the column's own filters. Sql collects text and bind values side by
 * side, and the values are bound only after the whole statement is built.
 */
#include "ReportOracle.h"
#include "db/Database.h"

#include <functional>
#include <string>

namespace veltora::test {

namespace {

using namespace reports;

// SQL text and its parameters, kept in the order they appear.
struct Sql {
    std::string text;
    std::vector<db::Value> binds;

    // Appends raw text only; every value must go through param so that each "?" and its bind stay
    // in the same position.
    Sql& operator<<(const std::string& s)
    {
        text += s;
        return *this;
    }
    Sql& param(db::Value v)
    {
        text += "?";
        binds.push_back(std::move(v));
        return *this;
    }
};

// Every non-enterprise source inner-joins its enterprise on qyzzjgdm, so a depot, warehouse or
// tank whose enterprise is absent from tz_qiye is counted nowhere.
const char* sourceFrom(Source s)
{
    switch (s) {
    case Source::Enterprises:
        return "tz_qiye q";
    case Source::Depots:
        return "tz_kudian s INNER JOIN tz_qiye q ON s.qyzzjgdm = q.qyzzjgdm";
    case Source::Warehouses:
        return "tz_cangfang s INNER JOIN tz_qiye q ON s.qyzzjgdm = q.qyzzjgdm";
    case Source::Tanks:
        return "tz_youguan s INNER JOIN tz_qiye q ON s.qyzzjgdm = q.qyzzjgdm";
    }
    return "";
}

const char* opSql(Condition::Op op)
{
    switch (op) {
    case Condition::Op::Equal:
        return " = ";
    case Condition::Op::Greater:
        return " > ";
    case Condition::Op::GreaterOrEqual:
        return " >= ";
    case Condition::Op::Less:
        return " < ";
    case Condition::Op::LessOrEqual:
        return " <= ";
    }
    return "";
}

// Appends grid column `column` as a scalar subquery; `test` appends the
// attribution condition that ties the enterprise q to the outer row r.
void measure(Sql& sql, const ReportDefinition& d, int column, const std::function<void(Sql&)>& test)
{
    // Grid column 0 is the label, so grid column c reads d.columns[c - 1].
    const auto& m = d.columns[std::size_t(column - 1)];
    // A total column repeats the full subquery of each part, e.g. parts {2, 4} give "((SELECT …) +
    // (SELECT …))"; parts may themselves be totals, which recurse the same way.
    if (m.aggregate == MeasureColumn::Aggregate::TotalOf) {
        sql << "(";
        for (std::size_t i = 0; i < m.parts.size(); ++i) {
            if (i)
                sql << " + ";
            measure(sql, d, m.parts[i], test);
        }
        sql << ")";
        return;
    }
    // Measured and filtered columns belong to the joined source table s, except in enterprise
    // tables where q is the only table.
    const std::string alias = d.source == Source::Enterprises ? "q" : "s";
    switch (m.aggregate) {
    case MeasureColumn::Aggregate::CountNonNull:
        sql << "(SELECT COUNT(" + alias + "." + std::string(m.column) + ")";
        break;
    case MeasureColumn::Aggregate::CountAll:
        sql << "(SELECT COUNT(*)";
        break;
    default:
        // SUM skips NULL capacities and COALESCE turns an empty match into 0 instead of NULL, so a
        // row with nothing attributed still shows a number.
        sql << "(SELECT COALESCE(SUM(" + alias + "." + std::string(m.column) + "), 0)";
        break;
    }
    sql << " FROM " + std::string(sourceFrom(d.source)) + " WHERE ";
    test(sql);
    // Column filters are ANDed after the attribution test; string values are copied into a
    // std::string before they are bound.
    for (const auto& c : m.filter) {
        sql << " AND " + alias + "." + std::string(c.column) + opSql(c.op);
        if (const auto* n = std::get_if<std::int64_t>(&c.value))
            sql.param(*n);
        else
            sql.param(std::string(std::get<std::string_view>(c.value)));
    }
    sql << ")";
}

void measures(Sql& sql, const ReportDefinition& d, const std::function<void(Sql&)>& test)
{
    for (int c = 1; c < d.columnCount(); ++c) {
        sql << ", ";
        measure(sql, d, c, test);
    }
}

// Heading rows select '' per measure so every UNION ALL part has the same number of columns.
void emptyMeasures(Sql& sql, const ReportDefinition& d)
{
    for (int c = 1; c < d.columnCount(); ++c)
        sql << ", ''";
}

} // namespace

std::vector<ReportRow> oracleReportRows(db::Database& db, const ReportDefinition& d, const shell::SummaryScope& scope)
{
    // Any level not handled below, including an empty one, returns no rows.
    const std::string level = scope.hzjb;
    const std::string code = scope.hzxzqh;
    const bool ruleA = d.rules == RuleSet::A;
    Sql sql;
    // Every part selects: kind (0 region, 1 organisation, 2 heading), group, code, order, label, measures.
    if (level == "国家汇总") {
        sql << "SELECT 0, 0, r.代码, r.ID, r.名称";
        measures(sql, d, [](Sql& s) { s << "q.sheng = r.名称"; });
        sql << " FROM province r";
    } else if (level == "省级汇总") {
        // Province prefix, e.g. 410000 gives "41"; it selects the province's cities and counties
        // and, under rule set A, the enterprises' xzqhdm.
        const std::string p2 = code.substr(0, 2);
        std::string organisation;
        if (!d.organisationsAsColumns && code == "230000")
            organisation = "黑龙江省农垦总局";
        if (!d.organisationsAsColumns && code == "650000")
            organisation = "新疆生产建设兵团";
        // An enterprise with NULL yqmc makes "q.yqmc <> organisation" NULL rather than true, so in
        // 230000 and 650000 it falls in no row at all.
        auto excluded = [&](Sql& s) {
            if (!organisation.empty())
                s.text += " AND q.yqmc <> ", s.param(organisation);
        };
        sql << "SELECT 0, 0, r.代码, r.ID, r.名称";
        measures(sql, d, [&](Sql& s) {
            s << "q.shi = r.名称";
            if (ruleA)
                s << " AND substr(q.xzqhdm, 1, 2) = ", s.param(p2);
            // City rows count only enterprises whose xzqhdm is a county of this province that is
            // not province-administered; those counties get their own rows below.
            s << " AND q.xzqhdm IN (SELECT 代码 FROM county WHERE 省直管县标识 = 0 AND substr(代码, 1, 2) = ";
            s.param(p2) << ")";
            excluded(s);
        });
        sql << " FROM city r WHERE substr(r.代码, 1, 2) = ";
        sql.param(p2) << " AND r.名称 NOT IN ('省直辖县级行政单位', '省直辖县', '自治区直辖县级行政单位')";
        if (!organisation.empty()) {
            sql << " UNION ALL SELECT 1, 1, '', 0, ";
            sql.param(organisation);
            measures(sql, d, [&](Sql& s) { s << "q.yqmc = ", s.param(organisation); });
            // With 分公司 as label source the organisation row exists only if the company has a
            // branch there (one row at most). With 汇总级别 there is one row per matching row, so two
            // matches give two rows, each with the full measures.
            if (d.labelSource == LabelSource::Branches)
                sql << " WHERE EXISTS (SELECT 1 FROM 分公司 WHERE 公司 = ", sql.param(organisation) << ")";
            else
                sql << " FROM 汇总级别 WHERE 汇总级别 = ", sql.param(organisation);
        }
        // The heading appears only if the province has a city named exactly '省直辖县', sorted as
        // group 2 between the organisation and the counties.
        sql << " UNION ALL SELECT 2, 2, '', r.ID, '省直辖县'";
        emptyMeasures(sql, d);
        sql << " FROM city r WHERE substr(r.代码, 1, 2) = ";
        sql.param(p2) << " AND r.名称 = '省直辖县'";
        // Province-administered counties are indented by seven blanks under rule set A and six
        // under rule set B.
        sql << " UNION ALL SELECT 0, 3, r.代码, r.ID, '" + std::string(ruleA ? "       " : "      ") + "' || r.名称";
        measures(sql, d, [&](Sql& s) {
            s << "q.xian = r.名称";
            if (ruleA)
                s << " AND substr(q.xzqhdm, 1, 2) = ", s.param(p2);
            excluded(s);
        });
        sql << " FROM county r WHERE substr(r.代码, 1, 2) = ";
        sql.param(p2) << " AND r.省直管县标识 = 1";
    } else if (level == "地级汇总") {
        // City prefix, e.g. 410200 gives "4102"; rule set B leaves it out, so a same-named county
        // elsewhere is summed in by name.
        const std::string p4 = code.substr(0, 4);
        sql << "SELECT 0, 0, r.代码, r.ID, r.名称";
        measures(sql, d, [&](Sql& s) {
            s << "q.xian = r.名称";
            if (ruleA)
                s << " AND substr(q.xzqhdm, 1, 4) = ", s.param(p4);
        });
        sql << " FROM county r WHERE r.省直管县标识 = 0 AND substr(r.代码, 1, 4) = ";
        sql.param(p4);
    } else if (level == "县级汇总") {
        // The code column is the enterprise name, so rows sort by name and then qyzzjgdm; DISTINCT
        // over both keeps two same-named enterprises apart.
        sql << "SELECT 0, 0, r.qymc, r.qyzzjgdm, r.qymc";
        measures(sql, d, [](Sql& s) { s << "q.qyzzjgdm = r.qyzzjgdm"; });
        sql << " FROM (SELECT DISTINCT qymc, qyzzjgdm FROM tz_qiye WHERE xzqhdm = ";
        sql.param(code);
        // As with <> above, an enterprise with NULL yqmc is also dropped under rule set A.
        if (ruleA)
            sql << " AND yqmc <> '新疆建设兵团'";
        sql << ") r";
    } else if (level == "新疆生产建设兵团" || level == "黑龙江省农垦总局") {
        // Only branches listed in 分公司 for this company make rows; an enterprise in an unlisted
        // branch counts nowhere.
        sql << "SELECT 0, 0, '', r.ID, r.分公司";
        measures(sql, d, [&](Sql& s) {
            if (!d.organisationsAsColumns)
                s << "q.yqmc = ", s.param(level), s << " AND ";
            s << "q.fgs = r.分公司";
        });
        sql << " FROM 分公司 r WHERE r.公司 = ";
        sql.param(level);
    } else {
        return {};
    }
    // Sorts by group (0 cities, 1 organisation, 2 heading, 3 province-administered counties), then
    // code, then order.
    sql << " ORDER BY 2, 3, 4";

    auto stmt = db.prepare(sql.text);
    for (std::size_t i = 0; i < sql.binds.size(); ++i)
        stmt.bind(int(i) + 1, sql.binds[i]);
    std::vector<ReportRow> rows;
    while (stmt.step()) {
        ReportRow row;
        const auto kind = stmt.integer(0);
        row.kind = kind == 2 ? RowKind::Heading : kind == 1 ? RowKind::Organisation : RowKind::Region;
        row.label = stmt.text(4);
        // Selected columns 0–4 are kind, group, code, order and label, so measure c sits at column
        // 4 + c; heading rows get empty values instead.
        for (int c = 1; c < d.columnCount(); ++c)
            row.values.push_back(row.kind == RowKind::Heading ? db::Value{} : stmt.value(4 + c));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace veltora::test
