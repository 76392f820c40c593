/*
 * Builds and runs one record's statements from a TableColumns. It makes a WHERE over the key
 * columns, checks whether the row exists, and then runs an UPDATE or an INSERT; it also builds the
 * keyed SELECT. Values are matched to columns by position, so names, key flags and values must
 * line up one for one.
 */
#include "records/RecordStatements.h"
#include "db/Database.h"
#include "db/SqlText.h"

namespace veltora::records {

namespace {

std::string joined(const std::vector<std::string>& parts, const char* separator)
{
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : separator) + p;
    return out;
}

// "a = ?" for the key columns (or the others), in column order.
std::vector<std::string> assignments(const TableColumns& columns, bool key)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < columns.names.size(); ++i)
        if (columns.key[i] == key)
            out.push_back(std::string(columns.names[i]) + " = ?");
    return out;
}

std::string whereKey(const TableColumns& columns) { return " WHERE " + joined(assignments(columns, true), " AND "); }

// Binds the values of the key columns (or of the others) from position `first` on; returns the next position.
int bindColumns(db::Statement& stmt, const TableColumns& columns, const std::vector<db::Value>& values, bool key,
                int first)
{
    // columns.key is indexed by the value's position, so values must not outnumber the key flags.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (columns.key[i] == key)
            stmt.bind(first++, values[i]);
    return first;
}

} // namespace

bool insertOrUpdate(db::Database& db, const TableColumns& columns, const std::vector<db::Value>& values)
{
    auto exists = db.prepare(std::string("SELECT 1 FROM ") + columns.table + whereKey(columns));
    bindColumns(exists, columns, values, true, 1);
    if (exists.step()) {
        auto sets = assignments(columns, false);
        sets.push_back("xgsj = ?");
        auto update = db.prepare(std::string("UPDATE ") + columns.table + " SET " + joined(sets, ", ") +
                                 whereKey(columns));
        // The binding order follows the SQL: the other columns first, then xgsj at `next`, then
        // the key values for the WHERE. E.g. with three other columns and two key columns, the
        // others take 1–3, xgsj takes 4 and the keys take 5 and 6.
        const int next = bindColumns(update, columns, values, false, 1);
        update.bind(next, db::currentDateTime());
        bindColumns(update, columns, values, true, next + 1);
        update.run();
        return false;
    }
    // The insert writes every column, key included, in column order; xgsj is not added here.
    std::vector<std::string> names(columns.names.begin(), columns.names.end());
    std::vector<std::string> marks(names.size(), "?");
    auto insert = db.prepare(std::string("INSERT INTO ") + columns.table + " (" + joined(names, ", ") + ") VALUES (" +
                             joined(marks, ", ") + ")");
    for (std::size_t i = 0; i < values.size(); ++i)
        insert.bind(static_cast<int>(i) + 1, values[i]);
    insert.run();
    return true;
}

db::Statement selectByKey(db::Database& db, const TableColumns& columns, const std::vector<std::string>& key)
{
    std::vector<std::string> names(columns.names.begin(), columns.names.end());
    auto stmt = db.prepare("SELECT " + joined(names, ", ") + " FROM " + columns.table + whereKey(columns));
    // The key strings bind, in order, to the key placeholders of whereKey.
    for (std::size_t i = 0; i < key.size(); ++i)
        stmt.bind(static_cast<int>(i) + 1, key[i]);
    return stmt;
}

} // namespace veltora::records
