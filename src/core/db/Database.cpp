/*
 * Wraps one SQLite connection. The constructor builds a file: URI from the path and mode, opens it
 * with matching flags and throws Error on failure. close() clears the statement cache, closes the
 * handle and only then releases the optional FileLock. Statements come from prepare() or from the
 * per-connection cache that cached() keeps, keyed by SQL text. The free functions open or attach
 * foreign files read-only or immutable, calling harden() on the connection first; openForeignImage
 * reads an in-memory copy through sqlite3_deserialize.
 */
#include "db/Database.h"
#include "db/Backup.h"
#include "db/Error.h"
#include "db/Snapshot.h"

#include <sqlite3.h>

namespace veltora::db {

namespace {

void harden(sqlite3* db)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_exec(db, "PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr);
}

std::string uriFor(const std::filesystem::path& file, Database::Mode mode)
{
    // file: URI with the path percent-encoded where URI syntax would misread it.
    std::string uri = "file:";
    // For a path "/data/a?b" the '?' (0x3F) becomes "%3F", giving "file:/data/a%3Fb", so SQLite
    // does not read "b" as a query; bytes below 0x20 are escaped the same way.
    for (unsigned char c : file.string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20)
            uri += "%" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
        else
            uri += static_cast<char>(c);
    }
    // ReadWrite and ReadWriteCreate add no query; their access comes from the open flags alone.
    if (mode == Database::Mode::ReadOnly)
        uri += "?mode=ro";
    else if (mode == Database::Mode::Immutable)
        uri += "?mode=ro&immutable=1";
    return uri;
}

// SQLite counts its memory under one lock that every allocation of every
// connection takes; threads reading archives beside a writer would queue on
// it. Nothing here reads the count. Set before the first connection opens.
void configureEngineOnce()
{
    // A static's initializer runs once even across threads, so sqlite3_config is called only on
    // the first construction. It has to come before the engine initializes, which the first open
    // does.
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
}

} // namespace

Database::Database(const std::filesystem::path& file, Mode mode) : file_(file)
{
    configureEngineOnce();
    // A connection is used by one thread at a time, so SQLite need not lock each call.
    int flags = SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    // ReadOnly and Immutable share the read-only flag; the immutable part travels in the URI.
    switch (mode) {
    case Mode::ReadOnly:
    case Mode::Immutable:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    // db_ can be set even when the open fails, so the message comes from the connection when there
    // is one and from the code alone otherwise.
    int rc = sqlite3_open_v2(uriFor(file, mode).c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        const int systemError = db_ ? sqlite3_system_errno(db_) : 0;
        // The destructor does not run when a constructor throws, so the half-opened handle is
        // freed here.
        close();
        throw Error(rc, message + ": " + file.string(), systemError);
    }
    // Extended codes let Error tell unique and primary-key conflicts apart. The timeout waits up
    // to five seconds on a lock before giving SQLITE_BUSY.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA foreign_keys=OFF");
}

Database::Database(const std::filesystem::path& file, Mode mode, FileLock useLock) : Database(file, mode)
{
    // The delegated constructor opens first; if it throws, useLock is destroyed with the parameter
    // and never stored.
    useLock_ = std::move(useLock);
}

Database::~Database() { close(); }

Database::Database(Database&& other) noexcept
    : db_(other.db_), file_(std::move(other.file_)), useLock_(std::move(other.useLock_)),
      cache_(std::move(other.cache_))
{
    // The source keeps no handle or lock, so its own close() cannot release what this object now
    // owns.
    other.db_ = nullptr;
    other.useLock_.reset();
}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        // Closing first releases this object's cache, handle and lock before it takes over the
        // other's.
        close();
        db_ = other.db_;
        file_ = std::move(other.file_);
        useLock_ = std::move(other.useLock_);
        cache_ = std::move(other.cache_);
        other.db_ = nullptr;
        other.useLock_.reset();
    }
    return *this;
}

void Database::close() noexcept
{
    // Cached statements are finalized before the handle closes; otherwise sqlite3_close_v2 would
    // keep the connection as a zombie until they went. The lock goes last, after the file is
    // closed.
    cache_.clear();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    useLock_.reset();
}

Statement& Database::cached(const std::string& sql)
{
    // A statement found again is reset and unbound, so a run cut short by an exception carries
    // neither its position nor its old values into the next use.
    auto found = cache_.find(sql);
    if (found == cache_.end())
        return cache_.emplace(sql, prepare(sql)).first->second;
    found->second.reset();
    found->second.clearBindings();
    return found->second;
}

void Database::exec(std::string_view sql)
{
    char* error = nullptr;
    // sqlite3_exec runs each statement of the text in turn, so scripts like the schema work; the
    // copy supplies the terminator a string_view lacks.
    int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // The message is copied before sqlite3_free releases the buffer sqlite3_exec allocated.
        const std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw Error(rc, message, sqlite3_system_errno(db_));
    }
}

Statement Database::prepare(std::string_view sql) { return Statement(db_, sql); }

void Database::attachReadOnly(const std::filesystem::path& file, std::string_view alias)
{
    harden(db_);
    // The file goes in as a bound URI, so its path needs no SQL quoting and only the alias is
    // quoted. ATTACH reads it as a URI because the connection was opened with SQLITE_OPEN_URI.
    prepare("ATTACH DATABASE ? AS " + quoteIdentifier(alias)).bind(1, uriFor(file, Mode::ReadOnly)).run();
}

void Database::detach(std::string_view alias) { exec("DETACH DATABASE " + quoteIdentifier(alias)); }

void Database::backupTo(const std::filesystem::path& target) { backupWithProgress(*this, target, {}); }

std::int64_t Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

int Database::changes() const { return sqlite3_changes(db_); }

// SQLite reports autocommit as nonzero whenever no explicit transaction is open.
bool Database::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

Database openForeignReadOnly(const std::filesystem::path& file)
{
    Database db(file, Database::Mode::ReadOnly);
    harden(db.handle());
    return db;
}

Database openForeignSnapshot(const std::filesystem::path& file)
{
    Database db(file, Database::Mode::Immutable);
    harden(db.handle());
    return db;
}

void attachSnapshot(Database& db, const std::filesystem::path& file, std::string_view alias)
{
    harden(db.handle());
    db.prepare("ATTACH DATABASE ? AS " + quoteIdentifier(alias)).bind(1, uriFor(file, Database::Mode::Immutable)).run();
}

Database openForeignImage(FileImage& image)
{
    // An image kept on disk is opened from its path, with the same length limit as the in-memory
    // case.
    if (!image.onDisk.empty()) {
        Database db = openForeignSnapshot(image.onDisk);
        sqlite3_limit(db.handle(), SQLITE_LIMIT_LENGTH, kLongestArchiveValue);
        return db;
    }
    // Bytes 18 and 19 of the header: the versions to write and to read, 2 for WAL.
    static constexpr std::string_view kHeader("SQLite format 3\0", 16);
    auto& bytes = image.bytes;
    // Changing both version bytes from 2 to 1 turns a WAL header into a rollback-journal one, the
    // only kind SQLite reads from a deserialized buffer. The change is made in image.bytes itself.
    if (bytes.size() >= 20 && std::string_view(bytes).substr(0, 16) == kHeader && bytes[18] == 2 && bytes[19] == 2)
        bytes[18] = bytes[19] = 1;
    Database db(":memory:", Database::Mode::ReadWriteCreate);
    const auto size = static_cast<sqlite3_int64>(bytes.size());
    // The size is passed as both database size and buffer size. READONLY without FREEONCLOSE makes
    // SQLite read the caller's bytes in place and never free them.
    const int rc = sqlite3_deserialize(db.handle(), "main", reinterpret_cast<unsigned char*>(bytes.data()), size,
                                       size, SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK)
        throw Error(rc, sqlite3_errmsg(db.handle()) + std::string(": ") + image.name);
    harden(db.handle());
    // Each string or blob is capped at 1 << 20 = 1,048,576 bytes.
    sqlite3_limit(db.handle(), SQLITE_LIMIT_LENGTH, kLongestArchiveValue);
    return db;
}

// Each double quote is doubled: my"x becomes "my""x".
std::string quoteIdentifier(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

} // namespace veltora::db
