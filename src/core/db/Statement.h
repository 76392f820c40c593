#pragma once
#include "db/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace veltora::db {

// A prepared statement. Values reach it only as bound parameters (1-based
// positions); columns are read by 0-based position or by name.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, std::int64_t number);
    Statement& bind(int index, int number) { return bind(index, static_cast<std::int64_t>(number)); }
    Statement& bind(int index, double number);
    Statement& bind(int index, std::nullptr_t);
    Statement& bind(int index, const Value& value);
    template <typename T> Statement& bind(int index, const std::optional<T>& value)
    {
        return value ? bind(index, *value) : bind(index, nullptr);
    }
    // Binds the arguments to positions 1, 2, … in order.
    template <typename... Args> Statement& bindAll(const Args&... args)
    {
        int i = 0;
        (bind(++i, args), ...);
        return *this;
    }

    // Advances to the next row; false when the statement is done.
    bool step();
    // Runs a statement that returns no rows (or ignores them) to completion.
    void run();
    // Makes the statement ready to run again; bindings are kept until rebound.
    void reset();
    void clearBindings();

    int columnCount() const;
    std::string columnName(int column) const;
    int columnIndex(std::string_view name) const; // -1 when absent

    bool isNull(int column) const;
    std::string text(int column) const;            // NULL reads as ""
    std::int64_t integer(int column) const;        // NULL reads as 0
    double real(int column) const;                 // NULL reads as 0.0
    std::optional<std::int64_t> optInteger(int column) const;
    std::optional<double> optReal(int column) const;
    Value value(int column) const;

    std::string text(std::string_view name) const { return text(requireColumn(name)); }
    std::int64_t integer(std::string_view name) const { return integer(requireColumn(name)); }
    double real(std::string_view name) const { return real(requireColumn(name)); }
    bool isNull(std::string_view name) const { return isNull(requireColumn(name)); }

    sqlite3_stmt* handle() const { return stmt_; }

private:
    int requireColumn(std::string_view name) const;
    void check(int rc) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace veltora::db
