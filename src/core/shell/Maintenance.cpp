#include "shell/Maintenance.h"
#include "base/AtomicFile.h"
#include "base/Failure.h"
#include "db/Backup.h"
#include "db/Database.h"
#include "db/Interruptible.h"
#include "db/Schema.h"
#include "shell/DatabaseRebuild.h"
#include "shell/WorkingDatabase.h"

#include <ctime>
#include <exception>
#include <optional>

namespace fs = std::filesystem;

namespace veltora::shell {

namespace {

const std::string kUnchanged = "当前数据库未作改动！";

// How a restore or a clear names itself and what it reads in its messages.
struct Wording {
    std::string operation; // "数据恢复"
    std::string source;    // "所选文件"
};

// The caller's progress of a long operation. What it throws to stop the
// operation is kept, so that it passes unchanged through the wrapping of
// failures into messages.
class Stoppable {
public:
    explicit Stoppable(const Progress& progress) : progress_(progress) {}

    void operator()(double share) const
    {
        if (!progress_)
            return;
        try {
            progress_(share);
        } catch (...) {
            stop_ = std::current_exception();
            throw;
        }
    }
    // In a handler: throws again what stopped the operation, if anything did.
    void rethrowStop() const
    {
        if (stop_)
            std::rethrow_exception(stop_);
    }

private:
    const Progress& progress_;
    mutable std::exception_ptr stop_;
};

// One part of a long operation's progress: `share` of the part is reported
// as the matching share of the whole.
class Phase {
public:
    Phase(const Stoppable& progress, double from, double to) : progress_(progress), from_(from), to_(to) {}
    void operator()(double share) const { progress_(from_ + (to_ - from_) * share); }

private:
    const Stoppable& progress_;
    double from_;
    double to_;
};

// The kind and the technical reason of whatever was thrown (database errors
// are Failures with their kind already set by the db layer).
std::pair<FailureKind, std::string> classify(std::exception_ptr error)
{
    const Failure failure = failureOf(error);
    return {failure.kind(), failure.detail().empty() ? failure.what() : failure.detail()};
}

const char* reasonOf(FailureKind kind)
{
    switch (kind) {
    case FailureKind::DiskFull:
        return "磁盘空间不足";
    case FailureKind::ReadOnly:
        return "文件夹不能写入（只读或没有权限）";
    case FailureKind::Busy:
        return "文件正被其他程序使用";
    case FailureKind::Corrupt:
        return "文件已损坏";
    case FailureKind::Refused:
        return "找不到文件或文件夹";
    case FailureKind::Conflict:
    case FailureKind::Internal:
        break;
    }
    return "读写出错";
}

// "数据恢复失败：磁盘空间不足，无法制作安全副本ccdata.mdb.bk。当前数据库未作改动！"
Failure stepFailure(const std::string& operation, const std::string& step, std::exception_ptr error,
                    const std::string& tail = kUnchanged)
{
    auto [kind, detail] = classify(error);
    return Failure(kind, operation + "失败：" + reasonOf(kind) + "，无法" + step + "。" + tail, step + ": " + detail);
}

// Runs one step of `operation`, turning whatever it throws into a failure
// that names the step.
template <typename Step>
void step(const Stoppable& progress, const std::string& operation, const std::string& name, Step&& run)
{
    try {
        run();
    } catch (...) {
        progress.rethrowStop();
        throw stepFailure(operation, name, std::current_exception());
    }
}

// "数据恢复失败：数据库正被其他程序使用，请先关闭其他程序。当前数据库未作改动！"
Failure inUse(const std::string& operation, const std::string& detail)
{
    return Failure(FailureKind::Busy, operation + "失败：数据库正被其他程序使用，请先关闭其他程序。" + kUnchanged,
                   detail);
}

// Copies the working database, open as `current`, to `target` through the
// backup API (a read-write connection, so a journal left by a killed writer
// has been rolled back) and checks that the copy holds what the database
// holds: the same pages, and the same findings of the quick check. The
// backup copies pages as they are, so any difference is a fault of the copy.
void makeSafetyCopy(db::Database& current, const fs::path& target, const Phase& copying, const Phase& checking)
{
    db::backupWithProgress(current, target, copying);
    auto pageCount = [](db::Database& db) {
        auto stmt = db.prepare("PRAGMA page_count");
        stmt.step();
        return stmt.integer(0);
    };
    db::Database copy(target, db::Database::Mode::ReadOnly);
    mapIntoMemory(copy);
    mapIntoMemory(current);
    auto findings = [&](db::Database& db) {
        std::vector<std::string> found;
        db::runInterruptibly(db, [&] { checking(0); }, [&] { found = quickFindings(db); });
        return found;
    };
    if (pageCount(copy) != pageCount(current) || findings(copy) != findings(current))
        throw Failure(FailureKind::Corrupt, "安全副本与当前数据库不一致",
                      "the copy differs from " + current.file().string());
    checking(1);
}

// Journal files beside the database belong to the file being replaced and
// must never be applied to its successor. Reading the database for the
// safety copy has rolled back a hot journal, so what is left is cold.
void removeJournals(const fs::path& file)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        fs::path journal = file;
        journal += suffix;
        std::error_code ignored;
        fs::remove(journal, ignored);
    }
}

// A failure while reading `w.source` or building from it: the messages of a
// file that is not ours or breaks a key, else one naming the step.
Failure offerFailure(const Wording& w, const std::string& stepName, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Failure& e) {
        if (e.kind() == FailureKind::Corrupt)
            return Failure(e.kind(), w.operation + "失败：" + w.source + "不是本系统的数据库！", e.detail());
        if (e.kind() == FailureKind::Conflict)
            return Failure(e.kind(), w.operation + "失败：" + w.source + "的" + e.what() + "。" + kUnchanged,
                           e.detail());
    } catch (...) {
    }
    return stepFailure(w.operation, stepName, error);
}

// Puts a database rebuilt from `source` in place of ccdata.mdb, keeping the
// current one as ccdata.mdb.bk. Called with the program folder held
// exclusively and no connection of this system open; from the safety copy on,
// through the rename, SQLite's exclusive lock on ccdata.mdb keeps every other
// program out. It is taken after `source` is copied: closing any descriptor
// of the file in this process (were `source` ccdata.mdb itself) would drop it.
void replaceDatabaseFile(const fs::path& appDir, const fs::path& source, const Wording& w, const Progress& progress)
{
    const Stoppable stoppable(progress);
    const Phase reading(stoppable, 0, 0.03), checkingOffered(stoppable, 0.03, 0.15),
        rebuilding(stoppable, 0.15, 0.75), copyingCurrent(stoppable, 0.75, 0.9), checkingCopy(stoppable, 0.9, 1);
    const fs::path file = workingDatabaseFile(appDir);
    std::optional<AtomicFile> replacement;
    {
        std::optional<PrivateCopy> copy;
        try {
            reading(0);
            copy.emplace(source);
        } catch (...) {
            stoppable.rethrowStop();
            throw offerFailure(w, "读取" + w.source, std::current_exception());
        }
        try {
            {
                db::Database offered = db::openForeignSnapshot(copy->path());
                checkOfferedDatabase(offered, [&] { checkingOffered(0); });
            }
            replacement.emplace(file);
            rebuildInto(copy->path(), replacement->temporaryPath(), rebuilding);
        } catch (...) {
            stoppable.rethrowStop();
            throw offerFailure(w, "生成新的数据库文件", std::current_exception());
        }
    }
    std::optional<db::Database> sole;
    step(stoppable, w.operation, "制作安全副本ccdata.mdb.bk", [&] { sole = takeSoleConnection(appDir); });
    if (!sole)
        throw inUse(w.operation, "another program holds a lock on " + file.string());
    std::optional<AtomicFile> safety;
    step(stoppable, w.operation, "制作安全副本ccdata.mdb.bk", [&] {
        safety.emplace(appDir / "ccdata.mdb.bk");
        makeSafetyCopy(*sole, safety->temporaryPath(), copyingCurrent, checkingCopy);
    });
    // From here on nothing asks whether to stop: the files are put in place.
    step(stoppable, w.operation, "替换数据库文件ccdata.mdb", [&] {
        safety->commit();
        removeJournals(file);
        replacement->commit();
    });
}

// Closes `db`, runs `work` with the program folder held exclusively, and
// opens `db` again whatever happened.
template <typename Work>
void withExclusiveUse(db::Database& db, const fs::path& appDir, const std::string& operation, Work&& work)
{
    {
        db::Database closing = std::move(db);
    }
    std::optional<FileLock> exclusive;
    std::exception_ptr failure;
    try {
        exclusive = takeExclusiveUse(appDir);
        if (!exclusive)
            throw inUse(operation, "another connection holds the working database of " + appDir.string());
        work();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        if (exclusive) {
            exclusive->share();
            db = openWorkingDatabase(appDir, std::move(*exclusive));
        } else {
            db = openWorkingDatabase(appDir);
        }
    } catch (...) {
        if (!failure) {
            auto [kind, detail] = classify(std::current_exception());
            failure = std::make_exception_ptr(
                Failure(kind, "数据库目前不可使用，请重新启动本系统后再试！", "reopening: " + detail));
        }
    }
    if (failure)
        std::rethrow_exception(failure);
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

void backupDatabase(db::Database& db, const fs::path& target, const Progress& progress)
{
    std::error_code ec;
    if (fs::equivalent(target, db.file(), ec))
        throw Failure(FailureKind::Refused, "数据备份失败：不能备份到正在使用的数据库文件本身。",
                      target.string() + " is the working database");
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    removeAbandonedTemporaries(folder);
    const Stoppable stoppable(progress);
    try {
        AtomicFile copy(target);
        const Progress copying = [&](double share) { stoppable(share); };
        db::backupWithProgress(db, copy.temporaryPath(), progress ? copying : Progress());
        copy.commit();
    } catch (const Failure& e) {
        // A refused target (a folder, a device, a name too long) is named as such.
        if (e.kind() == FailureKind::Refused)
            throw Failure(e.kind(), std::string("数据备份失败：") + e.what(), e.detail());
        throw stepFailure("数据备份", "写入备份文件", std::current_exception(), "");
    } catch (...) {
        stoppable.rethrowStop();
        throw stepFailure("数据备份", "写入备份文件", std::current_exception(), "");
    }
}

void restoreDatabase(db::Database& db, const fs::path& appDir, const fs::path& source, const Progress& progress)
{
    withExclusiveUse(db, appDir, "数据恢复",
                     [&] { replaceDatabaseFile(appDir, source, {"数据恢复", "所选文件"}, progress); });
}

bool clearDatabase(db::Database& db, const fs::path& appDir)
{
    bool photosRemoved = true;
    withExclusiveUse(db, appDir, "数据清空", [&] {
        replaceDatabaseFile(appDir, appDir / "doc" / "ccdata_blank.mdb",
                            {"数据清空", "空数据库doc/ccdata_blank.mdb"}, {});
        std::error_code ec;
        fs::remove_all(appDir / "upload" / "images", ec);
        photosRemoved = !ec;
    });
    return photosRemoved;
}

} // namespace veltora::shell
