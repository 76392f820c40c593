/*
 * Rewrites the sbbs column of the five hierarchy tables by joining each row's key columns in SQL,
 * using one fixed table of names and key lists that is also the lookup behind sbbsColumns.
 * refreshSbbs updates every row of every table, while refreshSbbsOfEnterprise adds a WHERE on
 * qyzzjgdm and runs each statement through db.cached with the code bound.
 */
#include "model/Sbbs.h"
#include "db/Database.h"
#include "db/Statement.h"

#include <array>
#include <utility>

namespace veltora::model {

namespace {

// Listed from parent to child, so each level's key is its parent's key plus one more column.
const std::array<std::pair<const char*, std::vector<std::string>>, 5> kSbbsTables = {{
    {"tz_qiye", {"qyzzjgdm"}},
    {"tz_kudian", {"qyzzjgdm", "kdbm"}},
    {"tz_cangfang", {"qyzzjgdm", "kdbm", "cfbm"}},
    {"tz_aojian", {"qyzzjgdm", "kdbm", "cfbm", "ajbh"}},
    {"tz_huowei", {"qyzzjgdm", "kdbm", "cfbm", "ajbh", "hwbh"}},
}};

// "UPDATE t SET sbbs = a || b": names from the fixed list above.
std::string refill(const char* table, const std::vector<std::string>& columns)
{
    std::string joined;
    // For {"qyzzjgdm", "kdbm"} this gives "qyzzjgdm || kdbm". In SQL, || yields NULL when any key
    // column is NULL.
    for (const auto& column : columns)
        joined += (joined.empty() ? "" : " || ") + column;
    return std::string("UPDATE ") + table + " SET sbbs = " + joined;
}

} // namespace

const std::vector<std::string>& sbbsColumns(std::string_view table)
{
    // It is static so that the reference returned for an unknown table stays valid after the call.
    static const std::vector<std::string> none;
    for (const auto& [name, columns] : kSbbsTables)
        if (table == name)
            return columns;
    return none;
}

void refreshSbbs(db::Database& db)
{
    for (const auto& [table, columns] : kSbbsTables)
        db.exec(refill(table, columns));
}

void refreshSbbsOfEnterprise(db::Database& db, const std::string& qyzzjgdm)
{
    for (const auto& [table, columns] : kSbbsTables)
        db.cached(refill(table, columns) + " WHERE qyzzjgdm = ?").bind(1, qyzzjgdm).run();
}

} // namespace veltora::model
