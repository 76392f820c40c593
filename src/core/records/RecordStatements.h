#pragma once
#include "db/Statement.h"

#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::records {

// What the statements of one record need: its table and column names, all
// fixed in the code (never taken from input), and which columns form the key.
struct TableColumns {
    const char* table;
    std::vector<const char*> names;
    std::vector<bool> key;
};

// Writes one row of `values` (one for each column, in order): an UPDATE of the
// other columns and xgsj (now) when a row with the key's values exists, an
// INSERT of every column otherwise. Returns true for an insert.
bool insertOrUpdate(db::Database& db, const TableColumns& columns, const std::vector<db::Value>& values);

// SELECT of every column for the row whose key columns equal `key` (in
// column order), bound and ready to step.
db::Statement selectByKey(db::Database& db, const TableColumns& columns, const std::vector<std::string>& key);

} // namespace veltora::records
