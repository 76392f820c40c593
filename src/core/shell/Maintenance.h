#pragma once
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace veltora::db { class Database; }

namespace veltora::shell {

// Backup, restore and clear of the working database, shared by the main
// window and the command line. Restore and clear close the program's
// connection `db`, replace the file, and open `db` again on the result, so
// every holder of a reference to `db` keeps working afterwards.

struct MaintenanceError : std::runtime_error {
    enum class Kind {
        NotADatabase, // the chosen file is not a database of this program; nothing changed
        Failed,       // a file could not be read or written; the previous database is back
    };
    MaintenanceError(Kind kind, const std::string& detail) : std::runtime_error(detail), kind(kind) {}
    Kind kind;
};

// "备份-" + local date and time as yyyy-MM-dd-HHmmss + ".bak".
std::string defaultBackupName(std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

// Writes a consistent copy of the open database to `target` (online backup
// API). The copy is written under a temporary name and renamed, so a failure
// leaves whatever was at `target` untouched.
void backupDatabase(db::Database& db, const std::filesystem::path& target);

// Replaces appDir/ccdata.mdb by a copy of `source`, after checking that
// `source` opens as a database, passes the integrity check and has every
// table and column of this program. The previous database is kept as
// ccdata.mdb.bk.
void restoreDatabase(db::Database& db, const std::filesystem::path& appDir, const std::filesystem::path& source);

// Replaces appDir/ccdata.mdb by the delivered empty database
// (appDir/doc/ccdata_blank.mdb), keeping the previous one as ccdata.mdb.bk,
// then deletes the photo tree appDir/upload/images. Returns false when the
// photo tree could not be deleted (the database is cleared all the same).
bool clearDatabase(db::Database& db, const std::filesystem::path& appDir);

} // namespace veltora::shell
