#include "shell/WorkingDatabase.h"
#include "base/Failure.h"
#include "shell/StagedWorkFolders.h"

#include <chrono>
#include <thread>

namespace fs = std::filesystem;

namespace veltora::shell {

namespace {

// How long an opener waits for a running restore or clear of another program.
constexpr auto kPatience = std::chrono::seconds(5);
constexpr auto kRetryPause = std::chrono::milliseconds(50);

} // namespace

fs::path workingDatabaseFile(const fs::path& appDir) { return appDir / "ccdata.mdb"; }

db::Database openWorkingDatabase(const fs::path& appDir)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        if (auto lock = FileLock::tryTake(appDir, FileLock::Mode::Shared)) {
            auto db = openWorkingDatabase(appDir, std::move(*lock));
            // What a run killed between its commit and putting its photos in place left.
            settleStaleWorkFolders(db, appDir / "temp");
            return db;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            throw Failure(FailureKind::Busy, "数据库正由其他程序进行数据恢复或清空，请稍后再试。",
                          "the program folder " + appDir.string() + " is locked exclusively by another program");
        std::this_thread::sleep_for(kRetryPause);
    }
}

db::Database openWorkingDatabase(const fs::path& appDir, FileLock heldLock)
{
    return db::Database(workingDatabaseFile(appDir), db::Database::Mode::ReadWrite, std::move(heldLock));
}

std::optional<FileLock> takeExclusiveUse(const fs::path& appDir)
{
    return FileLock::tryTake(appDir, FileLock::Mode::Exclusive);
}

std::optional<db::Database> takeSoleConnection(const fs::path& appDir)
{
    db::Database sole(workingDatabaseFile(appDir));
    sole.exec("PRAGMA busy_timeout=0");
    // In exclusive locking mode the connection keeps the lock of its first
    // transaction until it closes. An exclusive transaction takes the file's
    // exclusive lock in rollback mode; in WAL mode exclusive locking takes it
    // when the WAL is first opened, which waits for every other connection.
    sole.exec("PRAGMA locking_mode=EXCLUSIVE");
    try {
        sole.exec("BEGIN EXCLUSIVE");
    } catch (const Failure& e) {
        if (e.kind() == FailureKind::Busy)
            return std::nullopt;
        throw;
    }
    sole.exec("COMMIT");
    return sole;
}

} // namespace veltora::shell
