#pragma once
#include "db/Statement.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

struct sqlite3;

namespace veltora::db {

// One connection to one SQLite file. Move-only; closes on destruction.
class Database {
public:
    enum class Mode { ReadWrite, ReadWriteCreate, ReadOnly };

    explicit Database(const std::filesystem::path& file, Mode mode = Mode::ReadWrite);
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs statements that take no parameters (schema, pragmas, fixed updates).
    void exec(std::string_view sql);
    Statement prepare(std::string_view sql);

    // Attaches another database file read-only under `alias`, with the
    // connection hardened for foreign files (defensive mode, untrusted schema).
    void attachReadOnly(const std::filesystem::path& file, std::string_view alias);
    void detach(std::string_view alias);

    // Copies the whole database into `target` with the online backup API,
    // a consistent snapshot even while the database is in use.
    void backupTo(const std::filesystem::path& target);

    std::int64_t lastInsertRowId() const;
    int changes() const;
    const std::filesystem::path& file() const { return file_; }
    sqlite3* handle() const { return db_; }

private:
    void close() noexcept;

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
};

// Opens a foreign database file read-only and hardened; no writes can reach it.
Database openForeignReadOnly(const std::filesystem::path& file);

// Quotes an identifier that comes from a fixed list in the code (never from input).
std::string quoteIdentifier(std::string_view name);

} // namespace veltora::db
