#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::exchange {

struct ExchangeConfiguration;

// A database file that cannot be merged; nothing of it was written.
class MergeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Merges the survey tables of a foreign database file (an upload archive's
// copy) into `db`. The file is attached read-only and checked first
// (integrity, and every exchanged table and column present as a table
// column); then every stored enterprise that the file's tz_qiye names is
// deleted from all six survey tables and the exchanged columns of the
// exchanged tables are copied in configuration order, and sbbs is refreshed
// for those enterprises. Runs inside the caller's transaction when there is
// one, else in its own; `db` must not be inside a transaction when a file is
// attached, so call attach/merge/detach through this class.
class DatabaseMerge {
public:
    DatabaseMerge(db::Database& db, const ExchangeConfiguration& config);
    ~DatabaseMerge();
    DatabaseMerge(const DatabaseMerge&) = delete;
    DatabaseMerge& operator=(const DatabaseMerge&) = delete;

    // Attaches and checks a file (outside any transaction); returns its handle.
    int attach(const std::filesystem::path& file);
    // Copies the attached file's enterprises into the database (inside a transaction).
    // Returns the enterprise codes merged.
    std::vector<std::string> merge(int handle);
    // Detaches every attached file (outside any transaction).
    void detachAll();

    // SQLite allows this many files attached at once beside the working database.
    static constexpr int kMaxAttached = 8;

private:
    db::Database& db_;
    const ExchangeConfiguration& config_;
    std::vector<std::string> aliases_;
};

} // namespace veltora::exchange
