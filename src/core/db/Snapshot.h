#pragma once
#include <filesystem>
#include <string_view>

namespace veltora::db {

class Database;

// Attaches a private copy of a foreign database file to `db` under `alias`
// as openForeignSnapshot opens one: hardened, read-only and immutable (the
// file alone, never a journal or WAL file beside it). Defined beside
// openForeignSnapshot.
void attachSnapshot(Database& db, const std::filesystem::path& file, std::string_view alias);

} // namespace veltora::db
