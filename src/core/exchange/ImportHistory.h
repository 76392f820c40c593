#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

// The record of imported archives, kept in the database's table
// import_history. It belongs to the office that imported: it never travels in
// an upload archive and is not among the merged tables.
namespace veltora::exchange {

// The SHA-256 of an archive file, in lower-case hex.
std::string archiveHash(const std::filesystem::path& archive);

struct HistoryEntry {
    std::string importedAt; // yyyy-MM-dd HH:mm:ss
    std::string fileName;
    std::string hash;
    std::string enterprises; // codes, separated by ","
    std::string outcome;
};

// When an archive of this hash was imported before, the time of the latest import.
std::optional<std::string> importedBefore(db::Database& db, const std::string& hash);

// Adds an entry; call it inside the import's transaction, so the history
// holds exactly the archives whose data is stored.
void recordImport(db::Database& db, const HistoryEntry& entry);

// Every entry, the latest first.
std::vector<HistoryEntry> importHistory(db::Database& db);

// Removes the table from a copy of the database that is about to be sent.
void dropImportHistory(db::Database& copy);

} // namespace veltora::exchange
