#include "records/RecordLists.h"
#include "db/Database.h"
#include "db/SqlText.h"
#include "records/FieldText.h"
#include "records/Indicators.h"

namespace veltora::records {

namespace {

// A WHERE clause under construction: fixed column names, bound values.
struct Conditions {
    std::string sql;
    std::vector<db::Value> values;

    void equals(const char* column, const std::string& value)
    {
        sql += std::string(" AND ") + column + " = ?";
        values.push_back(value);
    }
    void contains(const char* column, const std::string& text)
    {
        if (text.empty())
            return;
        sql += std::string(" AND ") + column + " LIKE ? ESCAPE '\\'";
        values.push_back(db::containsPattern(text));
    }
    // Column names checked against the search catalogue, values bound.
    void search(const search::SqlCondition& condition)
    {
        sql += " AND " + condition.sql;
        values.insert(values.end(), condition.values.begin(), condition.values.end());
    }
    void image(const char* column, ImageFilter filter)
    {
        if (filter == ImageFilter::Uploaded)
            sql += std::string(" AND length(") + column + ") > 0";
        else if (filter == ImageFilter::Missing)
            sql += std::string(" AND (") + column + " IS NULL OR length(" + column + ") = 0)";
    }
};

GridRows run(db::Database& db, const char* select, const Conditions& where, const char* orderBy)
{
    auto stmt = db.prepare(std::string(select) + " WHERE 1 = 1" + where.sql + " ORDER BY " + orderBy);
    for (std::size_t i = 0; i < where.values.size(); ++i)
        stmt.bind(static_cast<int>(i + 1), where.values[i]);
    GridRows out;
    while (stmt.step()) {
        std::vector<std::string> row;
        for (int c = 0; c < stmt.columnCount(); ++c)
            row.push_back(numberText(stmt.value(c)));
        out.rows.push_back(std::move(row));
    }
    return out;
}

} // namespace

constexpr const char* kEnterpriseListSelect =
    "SELECT qyzzjgdm, qymc, xxdz, qyxzmc, jyywlxmc, lsgx, cfzcr, ygzcr FROM tz_qiye";
constexpr const char* kDepotListSelect = "SELECT kdmc, qyzzjgdm, kdbm, xxdz, kdsypath, kdqmpath FROM tz_kudian";

GridRows enterpriseList(db::Database& db, const EnterpriseFilter& filter)
{
    Conditions where;
    where.contains("qyzzjgdm", filter.qyzzjgdm);
    where.contains("qymc", filter.qymc);
    where.contains("qyxzmc", filter.qyxzmc);
    where.contains("xxdz", filter.xxdz);
    where.contains("sheng", filter.sheng);
    where.contains("lsgx", filter.lsgx);
    return run(db, kEnterpriseListSelect, where, "xzqhdm, qyzzjgdm");
}

GridRows depotList(db::Database& db, const std::string& qyzzjgdm, const DepotFilter& filter)
{
    Conditions where;
    where.equals("qyzzjgdm", qyzzjgdm);
    where.contains("kdbm", filter.kdbm);
    where.contains("kdmc", filter.kdmc);
    where.contains("xxdz", filter.xxdz);
    where.image("kdsypath", filter.sketch);
    where.image("kdqmpath", filter.photo);
    return run(db, kDepotListSelect, where, "xzqhdm, qyzzjgdm, kdbm");
}

GridRows enterpriseList(db::Database& db, const search::SqlCondition& condition)
{
    Conditions where;
    where.search(condition);
    return run(db, kEnterpriseListSelect, where, "xzqhdm");
}

GridRows depotList(db::Database& db, const std::string& qyzzjgdm, const search::SqlCondition& condition)
{
    Conditions where;
    where.equals("qyzzjgdm", qyzzjgdm);
    where.search(condition);
    return run(db, kDepotListSelect, where, "xzqhdm, qyzzjgdm, kdbm");
}

} // namespace veltora::records
