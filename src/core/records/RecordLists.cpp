/*
 * Builds the enterprise and depot list queries. Conditions gathers AND clauses and their bound
 * values, taken from filter fields or from a search condition. run executes the query once to
 * collect rowids in list order and returns a RecordPages that reads the rows by rowid later. Table
 * names, column names and orders are fixed constants; only values are bound.
 */
#include "records/RecordLists.h"
#include "db/Database.h"
#include "db/SqlText.h"

namespace veltora::records {

namespace {

// A WHERE clause under construction: fixed column names, bound values.
struct Conditions {
    // Each clause starts with " AND ", so the text can follow the "WHERE 1 = 1" that run writes,
    // and an empty text adds nothing.
    std::string sql;
    // Holds one value for each "?" in sql, in order; run binds them from position 1.
    std::vector<db::Value> values;

    void equals(const char* column, const std::string& value)
    {
        sql += std::string(" AND ") + column + " = ?";
        values.push_back(value);
    }
    void contains(const char* column, const std::string& text)
    {
        // An empty filter text adds no clause, so it matches every row.
        if (text.empty())
            return;
        // The ESCAPE clause makes backslash the escape character of the pattern that
        // containsPattern builds.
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
        // Uploaded needs a non-empty path, Missing accepts either NULL or empty text, and Any adds
        // no clause.
        if (filter == ImageFilter::Uploaded)
            sql += std::string(" AND length(") + column + ") > 0";
        else if (filter == ImageFilter::Missing)
            sql += std::string(" AND (") + column + " IS NULL OR length(" + column + ") = 0)";
    }
};

RecordPages run(db::Database& db, const char* table, const char* columns, const Conditions& where,
                const char* orderBy)
{
    // Only rowids are selected here; the listed columns are read later, one page at a time.
    auto stmt = db.prepare(std::string("SELECT rowid FROM ") + table + " WHERE 1 = 1" + where.sql + " ORDER BY " +
                           orderBy);
    for (std::size_t i = 0; i < where.values.size(); ++i)
        stmt.bind(static_cast<int>(i + 1), where.values[i]);
    std::vector<std::int64_t> recordNumbers;
    while (stmt.step())
        recordNumbers.push_back(stmt.integer(0));
    return RecordPages(db, std::string("SELECT ") + columns + " FROM " + table + " WHERE rowid = ?",
                       std::move(recordNumbers));
}

} // namespace

constexpr const char* kEnterpriseColumns = "qyzzjgdm, qymc, xxdz, qyxzmc, jyywlxmc, lsgx, cfzcr, ygzcr";
constexpr const char* kDepotColumns = "kdmc, qyzzjgdm, kdbm, xxdz, kdsypath, kdqmpath";
// The enterprise list's order comes straight from the index tz_qiye_region_key.
constexpr const char* kEnterpriseOrder = "xzqhdm, qyzzjgdm";
constexpr const char* kDepotOrder = "xzqhdm, qyzzjgdm, kdbm";

RecordPages enterpriseList(db::Database& db, const EnterpriseFilter& filter)
{
    Conditions where;
    where.contains("qyzzjgdm", filter.qyzzjgdm);
    where.contains("qymc", filter.qymc);
    where.contains("qyxzmc", filter.qyxzmc);
    where.contains("xxdz", filter.xxdz);
    where.contains("sheng", filter.sheng);
    where.contains("lsgx", filter.lsgx);
    return run(db, "tz_qiye", kEnterpriseColumns, where, kEnterpriseOrder);
}

RecordPages depotList(db::Database& db, const std::string& qyzzjgdm, const DepotFilter& filter)
{
    // The enterprise code is matched exactly here, not as a substring.
    Conditions where;
    where.equals("qyzzjgdm", qyzzjgdm);
    where.contains("kdbm", filter.kdbm);
    where.contains("kdmc", filter.kdmc);
    where.contains("xxdz", filter.xxdz);
    where.image("kdsypath", filter.sketch);
    where.image("kdqmpath", filter.photo);
    return run(db, "tz_kudian", kDepotColumns, where, kDepotOrder);
}

RecordPages enterpriseList(db::Database& db, const search::SqlCondition& condition)
{
    Conditions where;
    where.search(condition);
    return run(db, "tz_qiye", kEnterpriseColumns, where, kEnterpriseOrder);
}

RecordPages depotList(db::Database& db, const std::string& qyzzjgdm, const search::SqlCondition& condition)
{
    Conditions where;
    where.equals("qyzzjgdm", qyzzjgdm);
    where.search(condition);
    return run(db, "tz_kudian", kDepotColumns, where, kDepotOrder);
}

} // namespace veltora::records
