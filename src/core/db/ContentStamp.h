#pragma once
#include <cstdint>
#include <string>

namespace veltora::db {

class Database;

// What a connection can tell of the state of its database: two stamps of the
// same connection differ once anything was committed in between, by this
// connection (its count of changed rows) or by any other (SQLite's
// data_version), and when the database file was replaced (a restore or clear
// renames a new file into place and reopens the connection).
struct ContentStamp {
    std::uintptr_t connection = 0;
    std::string path;
    std::uint64_t file = 0; // the file's inode
    std::int64_t dataVersion = 0;
    std::int64_t changes = 0;

    bool operator==(const ContentStamp&) const = default;
};

// Reads the stamp now (a read of the database header).
ContentStamp contentStamp(Database& db);

} // namespace veltora::db
