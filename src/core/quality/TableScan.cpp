/*
 * Builds and runs one ordered SELECT over a survey table. Columns are gathered before start: the
 * key columns come first, and column() and readStoredColumns() append more and return their
 * positions. After start() the caller reads the current row by position and advances with next(),
 * using matches() and before() to keep in step with a parent scan.
 */
#include "quality/TableScan.h"
#include "db/Database.h"
#include "text/Numbers.h"

#include <sqlite3.h>

#include <algorithm>

namespace veltora::quality {

// keyCount_ records how many leading columns form the key, so columns added later never enter the
// ORDER BY.
TableScan::TableScan(std::string table, std::vector<std::string> key)
    : table_(std::move(table)), columns_(std::move(key)), keyCount_(columns_.size())
{
}

int TableScan::find(std::string_view name) const
{
    auto it = std::find(columns_.begin(), columns_.end(), name);
    return it == columns_.end() ? -1 : int(it - columns_.begin());
}

int TableScan::column(std::string_view name)
{
    // Asking twice for the same name returns the same position instead of selecting the column
    // again.
    if (const int at = find(name); at >= 0)
        return at;
    columns_.emplace_back(name);
    return int(columns_.size()) - 1;
}

void TableScan::readStoredColumns(std::string_view selectList)
{
    if (storedFrom_ >= 0)
        return;
    storedFrom_ = int(columns_.size());
    std::size_t from = 0;
    // Example: "a, b" takes "a" (cut at 1, next from 3), then "b" (no separator left, cut at the
    // end 4, next from 6), which ends the loop.
    while (from <= selectList.size()) {
        const auto at = std::min(selectList.find(", ", from), selectList.size());
        columns_.emplace_back(selectList.substr(from, at - from));
        from = at + 2;
    }
}

std::string TableScan::statement(bool from, bool to) const
{
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns_.size(); ++i)
        sql += (i ? ", " : "") + columns_[i];
    // Bounds only where set, so that the planner walks the key's index over the range alone.
    sql += " FROM " + table_ + " WHERE 1";
    if (from)
        sql += " AND qyzzjgdm >= ?1";
    if (to)
        sql += " AND qyzzjgdm < ?2";
    sql += " ORDER BY ";
    for (std::size_t i = 0; i < keyCount_; ++i)
        sql += (i ? ", " : "") + columns_[i];
    return sql;
}

void TableScan::start(db::Database& db, const std::string& from, const std::string& to)
{
    // A new start replaces any earlier statement. next() is called once here, so has() already
    // tells whether a first row exists.
    stmt_.emplace(db.prepare(statement(!from.empty(), !to.empty())));
    if (!from.empty())
        stmt_->bind(1, from);
    if (!to.empty())
        stmt_->bind(2, to);
    next();
}

void TableScan::next() { has_ = stmt_->step(); }

std::string_view TableScan::text(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_->handle(), column));
    return text ? std::string_view(text, std::size_t(sqlite3_column_bytes(stmt_->handle(), column))) : std::string_view();
}

std::optional<double> TableScan::number(int column) const
{
    // Stored numbers convert directly; text goes through parseDecimal, so text that is no number
    // gives nothing.
    switch (sqlite3_column_type(stmt_->handle(), column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_->handle(), column);
    case SQLITE_NULL:
        return std::nullopt;
    default:
        return text::parseDecimal(text(column));
    }
}

int TableScan::compare(std::initializer_list<std::string_view> key) const
{
    // Compares only as many leading columns as the key has parts, by their text; with a one-part
    // key, a row matches on its enterprise code alone.
    int column = 0;
    for (std::string_view part : key)
        if (const int c = text(column++).compare(part); c != 0)
            return c;
    return 0;
}

bool TableScan::matches(std::initializer_list<std::string_view> key) const { return compare(key) == 0; }

bool TableScan::before(std::initializer_list<std::string_view> key) const { return compare(key) < 0; }

} // namespace veltora::quality
