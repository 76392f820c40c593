#pragma once
#include "base/FileImage.h"
#include "db/Value.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::exchange {

struct ArchiveAccount;
struct ExchangeConfiguration;

// One enterprise of a database file's tz_qiye: code, qymc, xzqhdm and the
// later of tbsj and xgsj (as stored text).
struct SentEnterprise {
    std::string code;
    std::string name;
    std::string county;
    std::string stamp;
};

// The rows of one exchanged table, read and checked, ready to insert.
struct CheckedTable {
    std::string name;
    std::string insert;             // the INSERT with a parameter per column (and sbbs from the keys)
    std::size_t columns = 0;
    std::vector<db::Value> values;  // row after row, in configuration order
    std::int64_t rows() const { return columns ? static_cast<std::int64_t>(values.size() / columns) : 0; }
};

// A foreign database file (an upload archive's copy) checked and read whole:
// what merging it writes, without the file.
struct CheckedDatabase {
    std::vector<SentEnterprise> enterprises;
    std::vector<CheckedTable> tables; // the exchanged tables, in configuration order
};

// Checks and reads the survey tables of a foreign database file, a private
// copy held in memory (an archive's). It is opened with
// db::openForeignImage, read-only and hardened, and checked first: integrity, every
// exchanged table present as a table with every exchanged column, and every
// row belonging to an enterprise of the file's tz_qiye (a refusing Failure naming the
// table and key otherwise). Then the exchanged columns of the exchanged
// tables are read in configuration order, each value obeying
// MergedValueRules. Touches no database of ours, so it may run on any thread.
CheckedDatabase checkDatabase(FileImage& file, const ExchangeConfiguration& config);

// Merges a checked database file into `db`: every stored enterprise that the
// file's tz_qiye names is deleted from all six survey tables, then the rows
// are inserted as bound values, sbbs written with them. The caller holds the
// transaction, so a failure (db::Error from the engine) leaves `db` as it
// was. Adds the file's enterprises (each Added or Replaced) and its rows per
// table to `account`.
void mergeDatabase(db::Database& db, const CheckedDatabase& checked, ArchiveAccount& account);

} // namespace veltora::exchange
