/*
 * Keeps the staged_work_folders table, which records the temp work folders that belong to
 * committed data. At opening it uses that table to settle or remove stale folders. The table is
 * created only on the first note, so each reader checks first that it exists.
 */
#include "shell/StagedWorkFolders.h"
#include "db/TableExists.h"
#include "base/WorkFolder.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <cstdint>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace veltora::shell {

namespace {

std::set<std::string> notedFolders(db::Database& db)
{
    std::set<std::string> names;
    // Without the table no folder counts as noted, so every stale folder is treated as belonging
    // to uncommitted data.
    if (!db::hasTable(db, "staged_work_folders"))
        return names;
    auto rows = db.prepare("SELECT folder FROM staged_work_folders");
    while (rows.step())
        names.insert(rows.text(0));
    return names;
}

} // namespace

void noteStagedFolder(db::Database& db, const std::string& folderName)
{
    if (!db::hasTable(db, "staged_work_folders"))
        db.exec("CREATE TABLE IF NOT EXISTS staged_work_folders (folder TEXT PRIMARY KEY)");
    // The folder name is the primary key, so noting a folder twice leaves one row.
    db.cached("INSERT OR REPLACE INTO staged_work_folders (folder) VALUES (?)").bind(1, folderName).run();
}

void forgetRemovedFolders(db::Database& db, const fs::path& tempDir, const std::vector<std::string>& folderNames)
{
    std::vector<std::string> gone;
    std::error_code ec;
    for (const auto& name : folderNames)
        if (!fs::exists(tempDir / name, ec) && !ec)
            gone.push_back(name);
    if (gone.empty())
        return;
    // All the deletions commit together or not at all.
    db::Transaction transaction(db);
    for (const auto& name : gone)
        db.cached("DELETE FROM staged_work_folders WHERE folder = ?").bind(1, name).run();
    transaction.commit();
}

void settleStaleWorkFolders(db::Database& db, const fs::path& tempDir)
{
    // The database is asked without waiting: an opening must not stall while
    // another program writes, and what is left is settled at a later opening.
    auto current = db.prepare("PRAGMA busy_timeout");
    // The connection's current timeout is saved so it can be put back after the zero-wait work.
    const std::int64_t patience = current.step() ? current.integer(0) : 0;
    current.reset();
    db.exec("PRAGMA busy_timeout=0");
    try {
        const auto noted = notedFolders(db);
        removeStaleWorkFolders(tempDir, [&noted](const std::string& name) { return noted.count(name) > 0; });
        if (!noted.empty())
            forgetRemovedFolders(db, tempDir, {noted.begin(), noted.end()});
    } catch (const std::exception&) {
        // Tried again at the next opening.
    }
    // This runs after the catch as well, so a failure inside does not leave the connection at zero
    // wait.
    db.exec("PRAGMA busy_timeout=" + std::to_string(patience));
}

void dropStagedFolderNotes(db::Database& copy) { copy.exec("DROP TABLE IF EXISTS staged_work_folders"); }

} // namespace veltora::shell
