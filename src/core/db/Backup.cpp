/*
 * Copies a database into `target` with SQLite's online backup, in steps of 4096 pages when
 * progress is wanted and otherwise in one step. When it must report progress and the source has no
 * transaction open, it holds its own read transaction around the copy and ends it on every exit
 * path.
 */
#include "db/Backup.h"
#include "db/Database.h"
#include "db/Error.h"

#include <sqlite3.h>

namespace veltora::db {

namespace {

constexpr int kPagesPerStep = 4096;

void endRead(Database& source, bool ownRead)
{
    if (ownRead)
        source.exec("COMMIT");
}

} // namespace

void backupWithProgress(Database& source, const std::filesystem::path& target,
                        const std::function<void(double share)>& progress)
{
    Database out(target, Database::Mode::ReadWriteCreate);
    out.exec("PRAGMA journal_mode=MEMORY");
    // One step copies all at once under the step's own read.
    const bool ownRead = progress && !source.inTransaction();
    if (ownRead) {
        source.exec("BEGIN");
        // BEGIN alone takes no lock; this read starts the snapshot before the first step.
        source.exec("SELECT 1 FROM main.sqlite_schema LIMIT 1");
    }
    sqlite3_backup* backup = sqlite3_backup_init(out.handle(), "main", source.handle(), "main");
    if (!backup) {
        endRead(source, ownRead);
        throw lastError(out.handle(), sqlite3_errcode(out.handle()));
    }
    int rc = SQLITE_OK;
    try {
        do {
            rc = sqlite3_backup_step(backup, progress ? kPagesPerStep : -1);
            if (progress && rc == SQLITE_OK) {
                const int total = sqlite3_backup_pagecount(backup);
                // Share copied: with 10000 pages and 5904 still left after the first step, it is
                // 0.4096.
                progress(total > 0 ? 1.0 - double(sqlite3_backup_remaining(backup)) / total : 1.0);
            }
        } while (rc == SQLITE_OK);
    } catch (...) {
        sqlite3_backup_finish(backup);
        endRead(source, ownRead);
        throw;
    }
    sqlite3_backup_finish(backup);
    endRead(source, ownRead);
    // Only SQLITE_DONE means the whole database was copied.
    if (rc != SQLITE_DONE)
        throw Error(rc, sqlite3_errstr(rc), sqlite3_system_errno(out.handle()));
}

} // namespace veltora::db
