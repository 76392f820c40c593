#include "exchange/ArchiveImport.h"
#include "base/Failure.h"
#include "base/WorkFolder.h"
#include "db/Database.h"
#include "db/SqlText.h"
#include "db/Error.h"
#include "db/Transaction.h"
#include "exchange/ArchiveUnpack.h"
#include "exchange/DatabaseMerge.h"
#include "exchange/ExchangeConfiguration.h"
#include "exchange/ImportHistory.h"
#include "exchange/Messages.h"
#include "exchange/PhotoFiling.h"
#include "exchange/PreparedArchive.h"
#include "exchange/PreparingQueue.h"
#include "shell/RunContext.h"
#include "shell/StagedWorkFolders.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <variant>

namespace fs = std::filesystem;

namespace veltora::exchange {

namespace {

void report(const Progress& progress, int percent)
{
    if (progress)
        progress(percent);
}

// Test hook: with VELTORA_TEST_STOP set to "before-commit" or "after-commit"
// the import stops itself (SIGSTOP) right before or after the commit that
// stores an archive together with the note of its staged photos, so a test
// can kill it exactly there. Nothing else reads the variable.
void stopHereForTest(const char* point)
{
    if (const char* at = std::getenv("VELTORA_TEST_STOP"); at && std::strcmp(at, point) == 0)
        std::raise(SIGSTOP);
}

// The reason an archive's line gives for a failure: its message and its detail.
std::string reasonOf(const Failure& failure)
{
    return failure.detail().empty() ? failure.what() : std::string(failure.what()) + " " + failure.detail();
}

// The outcome of an archive ended by the exception being handled, which it carries.
ImportResult failed(ImportResult result, const fs::path& archive, Severity severity, const char* text)
{
    const Failure cause = failureOf(std::current_exception());
    result.outcome = {severity, text, archive.filename().string() + ": " + reasonOf(cause), cause};
    return result;
}

// Whether an archive could not be unpacked for want of disk space.
bool lackedRoom(const PreparedArchive& prepared)
{
    return prepared.failure && failureOf(prepared.failure).kind() == FailureKind::DiskFull;
}

// A photo that could not be put in place after the commit: the data is
// stored, the photo is filed at the next start.
void noteUnfiled(ImportResult& result, const std::string& cause)
{
    result.outcome.detail += (result.outcome.detail.empty() ? "未导入的文件：\n" : "\n") + cause;
}

fs::path tempDirOf(const shell::RunContext& run) { return run.appDir / "temp"; }

// Puts the staged photos of committed archives in place (a photo that cannot
// be put in place is noted in its archive's outcome and filed at the next
// start), removes their work folders and then forgets the notes of the
// folders that are gone. A note left by a failure is forgotten at the next start.
void settleCommitted(const shell::RunContext& run, db::Database& db,
                     std::vector<std::pair<ImportResult*, std::unique_ptr<WorkFolder>>>& committed)
{
    std::vector<std::string> names;
    for (auto& [result, work] : committed) {
        try {
            work->settle();
        } catch (...) {
            noteUnfiled(*result, reasonOf(failureOf(std::current_exception())));
        }
        names.push_back(work->path().filename().string());
        work.reset();
    }
    committed.clear();
    try {
        shell::forgetRemovedFolders(db, tempDirOf(run), names);
    } catch (const std::exception&) {
        // Forgotten at the next start.
    }
}

// An archive that brought neither data nor photos is not imported: it
// counts among the refused, so that a run's count and its lines agree.
ImportResult succeeded(ImportResult result, const std::vector<std::string>& skipped)
{
    std::string detail;
    for (const auto& line : skipped)
        detail += (detail.empty() ? "未导入的文件：\n" : "\n") + line;
    const bool found = result.dataFound() || result.counts.photos > 0;
    result.outcome = {found ? Severity::Information : Severity::Warning,
                      found ? messages::kImported : messages::kNothingFound, detail};
    return result;
}

// Merges the checked data files in one transaction, adding to `account`;
// throws with the database unchanged, at the first file that is refused.
// `record` runs inside the transaction just before it commits; a dry run
// never commits.
void importData(db::Database& db, const std::vector<PreparedData>& files, const OverwriteQuestion& ask,
                const std::function<void()>& step, ArchiveAccount& account, bool dryRun,
                const std::function<void()>& record)
{
    db::Transaction transaction(db);
    for (const auto& file : files) {
        if (file.refusal)
            std::rethrow_exception(file.refusal);
        if (const auto* database = std::get_if<CheckedDatabase>(&file.content))
            mergeDatabase(db, *database, account);
        else
            writeSpreadsheet(db, std::get<CheckedSpreadsheet>(file.content), ask, account);
        step();
    }
    if (dryRun)
        return;
    record();
    transaction.commit();
}

// The enterprises of a refused archive's database copies, as far as they can
// be read at all.
std::vector<EnterpriseOutcome> refusedEnterprises(std::vector<PreparedData>& files)
{
    std::vector<EnterpriseOutcome> refused;
    for (auto& data : files) {
        if (entryKind(data.file.name) != EntryKind::Database)
            continue;
        try {
            auto foreign = db::openForeignImage(data.file);
            auto rows = foreign.prepare("SELECT qyzzjgdm, qymc, xzqhdm FROM tz_qiye NOT INDEXED");
            while (rows.step())
                refused.push_back({rows.text(0), rows.text(1), rows.text(2), EnterpriseAction::Refused, false});
        } catch (const std::exception&) {
            // Unreadable: the archive's line says why.
        }
    }
    return refused;
}

std::string enterpriseCodes(const ArchiveAccount& account)
{
    std::string codes;
    for (const auto& e : account.enterprises)
        if (e.action != EnterpriseAction::Kept)
            codes += (codes.empty() ? "" : ",") + e.code;
    return codes;
}

// The writing part of importUploadArchive, on the database's thread. When
// `unsettled` is given, the archive's staged photos are left in the work
// folder handed back there, to be put in place once the enclosing
// transaction commits; a work folder without photos stays with `prepared`,
// for the caller to drop right away.
ImportResult importPrepared(const shell::RunContext& run, db::Database& db, PreparedArchive& prepared,
                            const OverwriteQuestion& ask, const Progress& progress, const ImportChoices& choices,
                            std::unique_ptr<WorkFolder>* unsettled)
{
    ImportResult result;
    report(progress, 10);
    const fs::path& archive = prepared.archive;
    try {
        if (prepared.hash.empty())
            std::rethrow_exception(prepared.failure);
        result.importedBefore = importedBefore(db, prepared.hash);
        if (result.importedBefore && !choices.dryRun &&
            !(choices.importAgain && choices.importAgain(archive.filename().string(), *result.importedBefore))) {
            result.skipped = true;
            result.outcome = {Severity::Information, messages::kImportedBefore, *result.importedBefore};
            return result;
        }
        if (prepared.failure)
            std::rethrow_exception(prepared.failure);
    } catch (...) {
        return failed(result, archive, Severity::Warning, messages::kImportFailed);
    }
    for (const auto& data : prepared.data)
        ++(entryKind(data.file.name) == EntryKind::Database ? result.counts.databases : result.counts.spreadsheets);
    const auto& photos = prepared.photos;
    result.account.photos = static_cast<int>(photos.size());
    const double share = 80.0 / static_cast<double>(std::max<std::size_t>(prepared.files(), 1));
    int done = 0;
    auto step = [&] { report(progress, 10 + static_cast<int>(++done * share)); };
    try {
        if (!choices.dryRun && !photos.empty())
            stagePhotos(run.appDir, db, *prepared.work, photos);
        for (std::size_t i = 0; i < photos.size(); ++i)
            step();
    } catch (...) {
        return failed(result, archive, Severity::Warning, messages::kImportFailed);
    }
    // The note that the photos belong to stored data goes into the archive's
    // own savepoint, with its data.
    const bool staged = !choices.dryRun && !photos.empty();
    auto noteStaged = [&] {
        if (staged)
            shell::noteStagedFolder(db, prepared.work->path().filename().string());
    };
    try {
        if (!prepared.data.empty()) {
            importData(db, prepared.data, ask, step, result.account, choices.dryRun, [&] {
                recordImport(db, {db::currentDateTime(), archive.filename().string(), prepared.hash,
                                  enterpriseCodes(result.account), messages::kImported});
                noteStaged();
            });
        } else if (staged) {
            db::Transaction transaction(db);
            noteStaged();
            transaction.commit();
        }
    } catch (...) {
        result.account.enterprises = refusedEnterprises(prepared.data);
        return failed(result, archive, Severity::Error, messages::kMergeFailed);
    }
    result.counts.photos = static_cast<int>(photos.size());
    report(progress, 100);
    result = succeeded(result, prepared.skipped);
    if (choices.dryRun) {
        if (!result.outcome.failed())
            result.outcome.text = messages::kPreviewed;
        return result;
    }
    if (!staged)
        return result;
    if (unsettled) {
        *unsettled = std::move(prepared.work);
        return result;
    }
    std::vector<std::pair<ImportResult*, std::unique_ptr<WorkFolder>>> committed;
    committed.emplace_back(&result, std::move(prepared.work));
    stopHereForTest("after-commit");
    settleCommitted(run, db, committed);
    return result;
}

// Archives commit in groups: a commit waits for the disk, which costs more
// than a small archive's rows. Each archive keeps its own savepoint inside the
// group; a group's archives count as imported only once the group commits.
constexpr std::size_t kArchivesPerCommit = 10;
constexpr auto kLongestGroup = std::chrono::seconds(1);

class CommitGroup {
public:
    CommitGroup(const shell::RunContext& context, db::Database& db, ImportRun& run,
                const std::vector<fs::path>& archives)
        : context_(context), db_(db), run_(run), archives_(archives)
    {
    }

    // Opens a group when none is open.
    void join()
    {
        if (transaction_)
            return;
        transaction_.emplace(db_);
        first_ = run_.results.size();
        began_ = std::chrono::steady_clock::now();
    }

    // The last result joined the group, with the photos it left staged.
    void add(std::unique_ptr<WorkFolder> unsettled)
    {
        if (unsettled)
            unsettled_.emplace_back(run_.results.size() - 1, std::move(unsettled));
    }

    std::size_t first() const { return first_; }

    // The group's transaction is gone: SQLite rolled it back after an error.
    bool lost() const { return transaction_ && !db_.inTransaction(); }

    // Drops a lost group; its staged photos are removed with their folders.
    void forget()
    {
        transaction_.reset();
        unsettled_.clear();
    }

    bool full() const
    {
        return run_.results.size() - first_ >= kArchivesPerCommit ||
               std::chrono::steady_clock::now() - began_ >= kLongestGroup;
    }

    // Commits the group and puts its photos in place; when the commit fails,
    // none of its archives is stored and each says why. Returns false then.
    bool commit()
    {
        if (!transaction_)
            return true;
        stopHereForTest("before-commit");
        try {
            transaction_->commit();
        } catch (...) {
            const Failure cause = failureOf(std::current_exception());
            transaction_.reset();
            unsettled_.clear(); // their staged photos are removed with the folders
            for (std::size_t i = first_; i < run_.results.size(); ++i)
                undo(run_.results[i], archives_[i], cause);
            return false;
        }
        transaction_.reset();
        stopHereForTest("after-commit");
        std::vector<std::pair<ImportResult*, std::unique_ptr<WorkFolder>>> committed;
        for (auto& [index, work] : unsettled_)
            committed.emplace_back(&run_.results[index], std::move(work));
        unsettled_.clear();
        settleCommitted(context_, db_, committed);
        return true;
    }

private:
    static void undo(ImportResult& result, const fs::path& archive, const Failure& cause)
    {
        if (!result.dataStored())
            return;
        result.outcome = {Severity::Error, messages::kMergeFailed, archive.filename().string() + ": " + reasonOf(cause),
                          cause};
        for (auto& enterprise : result.account.enterprises)
            enterprise.action = EnterpriseAction::Refused;
    }

    const shell::RunContext& context_;
    db::Database& db_;
    ImportRun& run_;
    const std::vector<fs::path>& archives_;
    std::optional<db::Transaction> transaction_;
    std::size_t first_ = 0;
    std::chrono::steady_clock::time_point began_;
    std::vector<std::pair<std::size_t, std::unique_ptr<WorkFolder>>> unsettled_;
};

} // namespace

ImportResult importUploadArchive(const shell::RunContext& run, db::Database& db, const fs::path& archive,
                                 const OverwriteQuestion& ask, const Progress& progress,
                                 const ExchangeConfiguration* configuration, const ImportChoices& choices)
{
    auto prepared = prepareArchive(run, archive, configuration);
    return importPrepared(run, db, prepared, ask, progress, choices, nullptr);
}

ImportResult importPhotoArchive(const shell::RunContext& run, db::Database& db, const fs::path& archive,
                                const Progress& progress, const ImportChoices& choices)
{
    ImportResult result;
    report(progress, 10);
    UnpackedArchive unpacked;
    std::vector<std::pair<ImportResult*, std::unique_ptr<WorkFolder>>> committed;
    try {
        auto work = std::make_unique<WorkFolder>(tempDirOf(run));
        unpacked = unpackArchive(archive, ArchiveLimits::from(run.settings), [&] { return work->path(); });
        report(progress, 60);
        result.counts.photos = static_cast<int>(unpacked.photos.size());
        result.account.photos = result.counts.photos;
        if (!choices.dryRun && !unpacked.photos.empty()) {
            stagePhotos(run.appDir, db, *work, unpacked.photos);
            // The photos are the archive's data: the note is its commit.
            stopHereForTest("before-commit");
            db::Transaction transaction(db);
            shell::noteStagedFolder(db, work->path().filename().string());
            transaction.commit();
            committed.emplace_back(&result, std::move(work));
        }
    } catch (...) {
        return failed(result, archive, Severity::Warning, messages::kImportFailed);
    }
    report(progress, 100);
    result = succeeded(result, unpacked.skipped);
    if (choices.dryRun && result.counts.photos > 0)
        result.outcome.text = messages::kPreviewed;
    if (!committed.empty()) {
        stopHereForTest("after-commit");
        settleCommitted(run, db, committed);
    }
    return result;
}

std::size_t ImportRun::imported() const
{
    return static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(), [](const ImportResult& r) { return !r.outcome.failed() && !r.skipped; }));
}

bool ImportRun::stoppedByFullDisk() const
{
    return std::any_of(results.begin(), results.end(), [](const ImportResult& r) { return r.diskFull(); });
}

bool ImportRun::dataStored() const
{
    return std::any_of(results.begin(), results.end(), [](const ImportResult& r) { return r.dataStored(); });
}

ImportRun importArchives(const shell::RunContext& run, db::Database& db, const std::vector<fs::path>& archives,
                         ArchiveKind kind, const OverwriteQuestion& ask,
                         const std::function<void(std::size_t, int)>& progress, const ImportChoices& choices)
{
    ImportRun outcome;
    outcome.archives = archives.size();
    // Read once for all archives; when it cannot be read, each archive with data says why.
    std::optional<ExchangeConfiguration> configuration;
    if (kind == ArchiveKind::Upload) {
        try {
            configuration = ExchangeConfiguration::read(configurationWorkbook(run.appDir));
        } catch (const std::exception&) {
            // Left empty: importUploadArchive reads it again and reports the fault.
        }
    }
    const bool grouped = kind == ArchiveKind::Upload && !choices.dryRun;
    const ExchangeConfiguration* read = configuration ? &*configuration : nullptr;
    auto shareOf = [&progress](std::size_t i) -> Progress {
        return [&progress, i](int percent) {
            if (progress)
                progress(i, percent);
        };
    };
    // Upload archives are prepared ahead on threads of their own; this thread
    // only writes, asks and reports.
    std::optional<PreparingQueue> preparing;
    if (kind == ArchiveKind::Upload)
        preparing.emplace(run, archives, read);
    CommitGroup group(run, db, outcome, archives);
    for (std::size_t i = 0; i < archives.size(); ++i) {
        if (kind == ArchiveKind::Photos) {
            outcome.results.push_back(importPhotoArchive(run, db, archives[i], shareOf(i), choices));
        } else {
            std::unique_ptr<WorkFolder> unsettled;
            if (grouped)
                group.join();
            // The archives prepared ahead hold room on the disk. When it runs
            // out they go, and from then on each archive is prepared alone as it
            // comes, as a run without them would have it.
            auto prepared = preparing ? preparing->take(i) : prepareArchive(run, archives[i], read);
            if (preparing && lackedRoom(prepared)) {
                prepared = {};
                preparing.reset();
                prepared = prepareArchive(run, archives[i], read);
            }
            auto result = importPrepared(run, db, prepared, ask, shareOf(i), choices, grouped ? &unsettled : nullptr);
            if (preparing && !result.diskFull() && !group.lost()) {
                preparing->drop(std::move(prepared));
            } else {
                prepared = {};
                preparing.reset();
            }
            if (group.lost()) {
                // SQLite gave up the whole group with this archive (a full disk
                // can do that): the group's earlier archives commit again, each
                // on its own.
                for (std::size_t k = group.first(); k < i; ++k)
                    outcome.results[k] = importUploadArchive(run, db, archives[k], ask, shareOf(k), read, choices);
                group.forget();
            }
            outcome.results.push_back(std::move(result));
            group.add(std::move(unsettled));
        }
        if (outcome.results.back().diskFull())
            break;
        if (group.full() && !group.commit() && outcome.stoppedByFullDisk())
            break;
    }
    group.commit();
    return outcome;
}

std::optional<ExchangeOutcome> compactDatabase(db::Database& db)
{
    try {
        if (compactionWorthwhile(db))
            db.exec("VACUUM");
    } catch (const db::Error& e) {
        return ExchangeOutcome{Severity::Warning, messages::kCompactFailed, e.what(), e};
    }
    return std::nullopt;
}

bool compactionWorthwhile(db::Database& db)
{
    auto pages = db.prepare("SELECT freelist_count, page_count FROM pragma_freelist_count, pragma_page_count");
    return pages.step() && pages.integer(0) * 10 >= pages.integer(1) && pages.integer(0) > 0;
}

} // namespace veltora::exchange
