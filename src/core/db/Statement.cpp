/*
 * Wraps one sqlite3_stmt with its connection, whose handle is kept so failures go through
 * lastError with that connection's message and errno. Binding, stepping and reading map onto the
 * matching SQLite calls, with NULL turned into empty or absent values. The object owns the
 * statement and finalizes it on destruction or move assignment.
 */
#include "db/Statement.h"
#include "db/Error.h"

#include <sqlite3.h>

namespace veltora::db {

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db)
{
    // The length is passed, so the SQL needs no terminator. Only the first statement is compiled;
    // any text after it is ignored.
    int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        throw lastError(db, rc);
}

// sqlite3_finalize accepts null, so destroying a moved-from statement does nothing.
Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_)
{
    other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
    }
    return *this;
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        throw lastError(db_, rc);
}

Statement& Statement::bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be bound and dropped
    // before step().
    check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bind(int index, std::int64_t number)
{
    check(sqlite3_bind_int64(stmt_, index, number));
    return *this;
}

Statement& Statement::bind(int index, double number)
{
    check(sqlite3_bind_double(stmt_, index, number));
    return *this;
}

Statement& Statement::bind(int index, std::nullptr_t)
{
    check(sqlite3_bind_null(stmt_, index));
    return *this;
}

Statement& Statement::bind(int index, const Value& value)
{
    // A monostate Value binds NULL; every other alternative goes to the bind overload of its own
    // type.
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                bind(index, nullptr);
            else
                bind(index, v);
        },
        value);
    return *this;
}

bool Statement::step()
{
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error is built before the reset, since resetting may replace the connection's message;
    // the reset lets the statement run again.
    Error error = lastError(db_, rc);
    sqlite3_reset(stmt_);
    throw error;
}

void Statement::run()
{
    while (step()) {
    }
    // Resetting after completion ends the statement's read and lets it be stepped again with new
    // bindings.
    sqlite3_reset(stmt_);
}

void Statement::reset() { sqlite3_reset(stmt_); }

void Statement::clearBindings() { sqlite3_clear_bindings(stmt_); }

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

std::string Statement::columnName(int column) const
{
    const char* name = sqlite3_column_name(stmt_, column);
    return name ? name : "";
}

int Statement::columnIndex(std::string_view name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        // Names compare case-insensitively, as SQLite identifiers do. The first match wins, so of
        // two result columns with one name the earlier is returned.
        if (sqlite3_stricmp(sqlite3_column_name(stmt_, i), std::string(name).c_str()) == 0)
            return i;
    }
    return -1;
}

int Statement::requireColumn(std::string_view name) const
{
    int i = columnIndex(name);
    if (i < 0)
        throw Error(SQLITE_ERROR, "no such column in result: " + std::string(name));
    return i;
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::string Statement::text(int column) const
{
    // sqlite3_column_text comes before sqlite3_column_bytes so the count is of the converted text;
    // passing the length keeps embedded zero bytes.
    const auto* p = sqlite3_column_text(stmt_, column);
    if (!p)
        return {};
    return std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, column));
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

std::optional<std::int64_t> Statement::optInteger(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return integer(column);
}

std::optional<double> Statement::optReal(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return real(column);
}

Value Statement::value(int column) const
{
    // BLOB columns fall to the default case and come back as text of their bytes.
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
        return std::monostate{};
    case SQLITE_INTEGER:
        return integer(column);
    case SQLITE_FLOAT:
        return real(column);
    default:
        return text(column);
    }
}

} // namespace veltora::db
