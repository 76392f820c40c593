#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace veltora::db { class Database; }

namespace veltora::shell {

// Backup, restore and clear of the working database, shared by the main
// window and the command line. Every failure is a veltora::Failure whose
// message says what failed; a failed restore or clear has changed nothing.

// Progress of a backup or restore: the share done (0..1). It may throw to
// stop the work, which then fails with what it threw and leaves everything
// as it was; a restore stops asking once it begins to put its files in place.
using Progress = std::function<void(double share)>;

// "备份-" + local date and time as yyyy-MM-dd-HHmmss + ".bak".
std::string defaultBackupName(std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

// Writes a consistent copy of the open database to `target` (online backup
// API) through an AtomicFile: a failed or killed backup leaves whatever was
// at `target` untouched and no file of its own.
void backupDatabase(db::Database& db, const std::filesystem::path& target, const Progress& progress = {});

// Replaces the working database of `appDir`, open as `db`, by a database
// rebuilt from `source` (see DatabaseRebuild.h), keeping the current one as
// ccdata.mdb.bk. It closes `db`, takes the program folder exclusively
// (Failure Busy when another connection holds the database), rebuilds the
// new database and copies the current one to ccdata.mdb.bk, both through
// AtomicFiles and checked, and only then renames the new database over
// ccdata.mdb. On any failure ccdata.mdb and ccdata.mdb.bk are as they were.
// `db` is open again afterwards, whatever happened.
void restoreDatabase(db::Database& db, const std::filesystem::path& appDir, const std::filesystem::path& source,
                     const Progress& progress = {});

// The same with the delivered empty database appDir/doc/ccdata_blank.mdb,
// then deletes the photo tree appDir/upload/images. Returns false when the
// photo tree could not be deleted (the database is cleared all the same).
bool clearDatabase(db::Database& db, const std::filesystem::path& appDir);

} // namespace veltora::shell
