#pragma once
#include "base/FileImage.h"
#include "base/FileLock.h"
#include "db/Statement.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;

namespace veltora::db {

// One connection to one SQLite file. Move-only; closes on destruction.
class Database {
public:
    enum class Mode {
        ReadWrite,
        ReadWriteCreate,
        ReadOnly,
        Immutable, // read-only, and the file is taken to be unchangeable: no
                   // locking, and no journal or WAL file beside it is read
    };

    explicit Database(const std::filesystem::path& file, Mode mode = Mode::ReadWrite);
    // The same, holding `useLock` for as long as the connection is open (it is
    // released after the connection closes).
    Database(const std::filesystem::path& file, Mode mode, FileLock useLock);
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs statements that take no parameters (schema, pragmas, fixed updates).
    void exec(std::string_view sql);
    Statement prepare(std::string_view sql);
    // The same statement, prepared once per connection and kept, for
    // statements run again and again (each archive's deletes and inserts);
    // it comes back reset, its bindings cleared. Only for statements that are
    // run to their end, so none keeps a read open.
    Statement& cached(const std::string& sql);

    // Attaches another database file read-only under `alias`, with the
    // connection hardened for foreign files (defensive mode, untrusted schema).
    void attachReadOnly(const std::filesystem::path& file, std::string_view alias);
    void detach(std::string_view alias);

    // Copies the whole database into `target` (a new or empty file) with the
    // online backup API, a consistent snapshot even while the database is in
    // use. The copy keeps its journal in memory, so no journal file is left
    // beside `target` when the process is killed.
    void backupTo(const std::filesystem::path& target);

    std::int64_t lastInsertRowId() const;
    int changes() const;
    // Whether a transaction is open on this connection.
    bool inTransaction() const;
    const std::filesystem::path& file() const { return file_; }
    sqlite3* handle() const { return db_; }

private:
    void close() noexcept;

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    std::optional<FileLock> useLock_;
    std::unordered_map<std::string, Statement> cache_;
};

// Opens a foreign database file read-only and hardened; no writes can reach it.
Database openForeignReadOnly(const std::filesystem::path& file);

// Opens a private copy of a foreign database file like openForeignReadOnly,
// and immutable: what is read is the file alone, never a journal or WAL file
// that happens to lie beside it.
Database openForeignSnapshot(const std::filesystem::path& file);

// Opens a foreign database file held in memory (an archive's copy) like
// openForeignSnapshot: read-only, hardened, the bytes alone. SQLite reads
// them where they lie, so `image` must outlive the connection. A file in WAL
// mode is marked in `image` as the rollback-journal file it also is, since
// only that kind can be read from memory. An image left on disk is opened
// with openForeignSnapshot. A value longer than kLongestArchiveValue bytes
// fails to read (Error with SQLITE_TOOBIG) rather than being loaded whole.
Database openForeignImage(FileImage& image);

// The longest text or blob read from an archive's copy: far beyond any
// column's entry length, so only a hostile copy holds a longer one.
inline constexpr int kLongestArchiveValue = 1 << 20;

// Quotes an identifier that comes from a fixed list in the code (never from input).
std::string quoteIdentifier(std::string_view name);

} // namespace veltora::db
