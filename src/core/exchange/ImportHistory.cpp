/*
 * Keeps the record of imported archives in the import_history table and hashes archive files so a
 * repeated archive can be recognised. Only recordImport creates the table; the readers treat a
 * database without it as having no history. archiveHash gives the key that importedBefore looks up
 * and recordImport stores.
 */
#include "exchange/ImportHistory.h"
#include "db/TableExists.h"
#include "base/Failure.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "exchange/Sha256.h"


#include <cerrno>
#include <fstream>

namespace veltora::exchange {

namespace {

// Made on first use, so databases from before the history gain it when they
// first import.
void ensureTable(db::Database& db)
{
    db.exec("CREATE TABLE IF NOT EXISTS import_history (ID INTEGER PRIMARY KEY, imported_at TEXT NOT NULL,"
            " file_name TEXT NOT NULL, sha256 TEXT NOT NULL, enterprises TEXT NOT NULL, outcome TEXT NOT NULL);"
            "CREATE INDEX IF NOT EXISTS import_history_sha256 ON import_history (sha256)");
}

} // namespace

std::string archiveHash(const std::filesystem::path& archive)
{
    std::ifstream in(archive, std::ios::binary);
    if (!in)
        throw systemFailure(errno, "“" + archive.string() + "”");
    Sha256 hash;
    char buffer[64 * 1024];
    // The read of the last, partial block fails, but gcount still counts its bytes, so the tail is
    // hashed; the loop ends when a read brings none.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        hash.add(buffer, static_cast<std::size_t>(in.gcount()));
    return hash.hex();
}

std::optional<std::string> importedBefore(db::Database& db, const std::string& hash)
{
    if (!db::hasTable(db, "import_history"))
        return std::nullopt;
    auto& latest = db.cached("SELECT max(imported_at) FROM import_history WHERE sha256 = ?");
    latest.bind(1, hash);
    std::optional<std::string> at;
    // max over no matching rows still returns one row holding NULL, which means never imported.
    if (latest.step() && !latest.isNull(0))
        at = latest.text(0);
    latest.reset(); // a cached statement keeps no read open
    return at;
}

void recordImport(db::Database& db, const HistoryEntry& entry)
{
    if (!db::hasTable(db, "import_history"))
        ensureTable(db);
    db.cached("INSERT INTO import_history (imported_at, file_name, sha256, enterprises, outcome) VALUES (?, ?, ?, ?, ?)")
        .bindAll(entry.importedAt, entry.fileName, entry.hash, entry.enterprises, entry.outcome)
        .run();
}

std::vector<HistoryEntry> importHistory(db::Database& db)
{
    std::vector<HistoryEntry> entries;
    if (!db::hasTable(db, "import_history"))
        return entries;
    auto rows = db.prepare(
        "SELECT imported_at, file_name, sha256, enterprises, outcome FROM import_history ORDER BY imported_at DESC, ID DESC");
    while (rows.step())
        entries.push_back({rows.text(0), rows.text(1), rows.text(2), rows.text(3), rows.text(4)});
    return entries;
}

void dropImportHistory(db::Database& copy) { copy.exec("DROP TABLE IF EXISTS import_history"); }

} // namespace veltora::exchange
