#pragma once
#include "db/Statement.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::quality {

// One pass over a survey table in the order of its key, reading the columns
// the rules ask for. Several scans step side by side, so each child row is
// met right after its parent without holding the table in memory.
class TableScan {
public:
    // `key`: the leading columns of the table's key that order the pass; they
    // are the first columns of every row.
    TableScan(std::string table, std::vector<std::string> key);

    // The position of `column` in the row, added to the SELECT list when new.
    // Names come from the code or from checked rules, never from input.
    int column(std::string_view name);
    // The position of `column` in the row, or -1.
    int find(std::string_view name) const;
    // Adds the columns a record load reads ("a, b, c"), once; storedFrom()
    // is the position of the first.
    void readStoredColumns(std::string_view selectList);
    int storedFrom() const { return storedFrom_; }

    // The pass's SELECT, bounded below and above by ?1 and ?2 where asked.
    std::string statement(bool from, bool to) const;
    // Starts the pass over the rows whose enterprise code lies in [from, to);
    // an empty bound leaves that side open.
    void start(db::Database& db, const std::string& from = {}, const std::string& to = {});
    bool has() const { return has_; }
    void next();

    std::string_view text(int column) const;
    std::optional<double> number(int column) const; // NULL and text that is no number: nothing
    const db::Statement& statement() const { return *stmt_; }

    // The row's leading key columns equal `key`.
    bool matches(std::initializer_list<std::string_view> key) const;
    // The row's leading key columns sort before `key`.
    bool before(std::initializer_list<std::string_view> key) const;

private:
    int compare(std::initializer_list<std::string_view> key) const;

    std::string table_;
    std::vector<std::string> columns_;
    std::size_t keyCount_;
    int storedFrom_ = -1;
    std::optional<db::Statement> stmt_;
    bool has_ = false;
};

} // namespace veltora::quality
