#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::exchange {

struct ArchiveAccount;
struct ExchangeConfiguration;

// A database file that cannot be merged.
class MergeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Merges the survey tables of a foreign database file (an upload archive's
// copy) into `db`. The file is opened read-only and hardened, and checked
// first: integrity, every exchanged table present as a table with every
// exchanged column, and every row belonging to an enterprise of the file's
// tz_qiye (MergeError naming the table and key otherwise). Then every stored
// enterprise that the file's tz_qiye names is deleted from all six survey
// tables, the exchanged columns of the exchanged tables are copied in
// configuration order as bound values, each obeying MergedValueRules, and
// sbbs is refreshed for those enterprises. The caller holds the transaction,
// so a failure (MergeError, or db::Error from the engine) leaves `db` as it
// was. Adds the file's enterprises (each Added or Replaced) and its rows per
// table to `account`.
void mergeDatabase(db::Database& db, const std::filesystem::path& file, const ExchangeConfiguration& config,
                   ArchiveAccount& account);

} // namespace veltora::exchange
