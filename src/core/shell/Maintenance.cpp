#include "shell/Maintenance.h"
#include "db/Database.h"
#include "db/Schema.h"

#include <ctime>
#include <exception>
#include <system_error>

namespace fs = std::filesystem;

namespace veltora::shell {

namespace {

fs::path databaseFileIn(const fs::path& appDir) { return appDir / "ccdata.mdb"; }
fs::path safetyCopyIn(const fs::path& appDir) { return appDir / "ccdata.mdb.bk"; }

fs::path partialName(const fs::path& target)
{
    fs::path partial = target;
    partial += ".partial";
    return partial;
}

// Journal files beside the database belong to the file being replaced; a
// leftover one must never be applied to its successor.
void removeJournals(const fs::path& file)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        fs::path journal = file;
        journal += suffix;
        std::error_code ignored;
        fs::remove(journal, ignored);
    }
}

// Closes `db`, runs `work`, and opens `db` again on `file` whatever happened.
template <typename Work> void withDatabaseClosed(db::Database& db, const fs::path& file, Work&& work)
{
    {
        db::Database closing = std::move(db);
    }
    std::exception_ptr failure;
    try {
        work();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        db = db::Database(file);
    } catch (const std::exception& e) {
        if (!failure)
            failure = std::make_exception_ptr(MaintenanceError(MaintenanceError::Kind::Failed, e.what()));
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Keeps the working database as ccdata.mdb.bk, puts `replacement` in its
// place; on failure copies the safety copy back (ignoring errors of that).
void replaceDatabase(const fs::path& appDir, const fs::path& replacement)
{
    const fs::path file = databaseFileIn(appDir);
    const fs::path partial = partialName(file);
    try {
        // The replacement is copied first: it may be the safety copy itself.
        fs::copy_file(replacement, partial, fs::copy_options::overwrite_existing);
        fs::copy_file(file, safetyCopyIn(appDir), fs::copy_options::overwrite_existing);
        fs::rename(partial, file);
        removeJournals(file);
    } catch (const std::exception& e) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        fs::copy_file(safetyCopyIn(appDir), file, fs::copy_options::overwrite_existing, ignored);
        throw MaintenanceError(MaintenanceError::Kind::Failed, e.what());
    }
}

void checkIsOurDatabase(const fs::path& source)
{
    using K = MaintenanceError::Kind;
    if (!fs::is_regular_file(source))
        throw MaintenanceError(K::NotADatabase, source.string() + " is not a file");
    std::vector<std::string> findings;
    try {
        auto foreign = db::openForeignReadOnly(source);
        findings = db::verifyDatabase(foreign);
    } catch (const std::exception& e) {
        throw MaintenanceError(K::NotADatabase, e.what());
    }
    if (!findings.empty())
        throw MaintenanceError(K::NotADatabase, findings.front());
}

} // namespace

std::string defaultBackupName(std::chrono::system_clock::time_point when)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    return std::string("备份-") + stamp + ".bak";
}

void backupDatabase(db::Database& db, const fs::path& target)
{
    const fs::path partial = partialName(target);
    try {
        fs::remove(partial);
        db.backupTo(partial);
        fs::rename(partial, target);
    } catch (const std::exception& e) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        throw MaintenanceError(MaintenanceError::Kind::Failed, e.what());
    }
}

void restoreDatabase(db::Database& db, const fs::path& appDir, const fs::path& source)
{
    checkIsOurDatabase(source);
    withDatabaseClosed(db, databaseFileIn(appDir), [&] { replaceDatabase(appDir, source); });
}

bool clearDatabase(db::Database& db, const fs::path& appDir)
{
    bool photosRemoved = true;
    withDatabaseClosed(db, databaseFileIn(appDir), [&] {
        replaceDatabase(appDir, appDir / "doc" / "ccdata_blank.mdb");
        std::error_code ec;
        fs::remove_all(appDir / "upload" / "images", ec);
        photosRemoved = !ec;
    });
    return photosRemoved;
}

} // namespace veltora::shell
