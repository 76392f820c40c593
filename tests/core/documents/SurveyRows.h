/*
 * Builds survey rows for tests by hand. insertRow turns a list of name/value pairs into a single
 * parameterised INSERT after checking every name against the table's column list. addPosition and
 * addTank are thin wrappers that fill the key columns of tz_huowei and tz_youguan and derive a
 * name from the last code.
 */
#pragma once
#include "db/Database.h"
#include "db/Schema.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace veltora::test {

// Inserts one row into a survey table; the columns are checked against the
// table's column list.
inline void insertRow(db::Database& db, std::string_view table,
                      const std::vector<std::pair<std::string, db::Value>>& values)
{
    const auto& t = db::surveyTable(table);
    std::string columns, marks;
    for (const auto& [name, value] : values) {
        // Column names are pasted into the SQL text rather than bound, so this check keeps an
        // unlisted name from ever reaching the statement.
        if (!t.column(name))
            throw std::invalid_argument("no column " + name + " in " + std::string(table));
        columns += (columns.empty() ? "" : ", ") + name;
        marks += marks.empty() ? "?" : ", ?";
    }
    auto insert = db.prepare("INSERT INTO " + std::string(table) + " (" + columns + ") VALUES (" + marks + ")");
    // Placeholders are numbered from 1, so the pre-increment binds the first pair to ?1 and keeps
    // binding in the same order the columns were listed.
    int i = 0;
    for (const auto& entry : values)
        insert.bind(++i, entry.second);
    insert.run();
}

inline void addPosition(db::Database& db, const std::string& qy, const std::string& kd, const std::string& cf,
                        const std::string& aj, const std::string& hw)
{
    insertRow(db, "tz_huowei", {{"qyzzjgdm", qy}, {"kdbm", kd}, {"cfbm", cf}, {"ajbh", aj}, {"hwbh", hw},
                                {"hwmc", "货位" + hw}});
}

inline void addTank(db::Database& db, const std::string& qy, const std::string& kd, const std::string& yg,
                    std::vector<std::pair<std::string, db::Value>> more = {})
{
    // Putting the key columns first means the caller's extra columns follow them in both the
    // column list and the bindings.
    more.insert(more.begin(), {{"qyzzjgdm", qy}, {"kdbm", kd}, {"ygbm", yg}, {"ygmc", "油罐" + yg}});
    insertRow(db, "tz_youguan", more);
}

} // namespace veltora::test
