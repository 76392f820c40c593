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
#include "shell/RunContext.h"

#include <algorithm>
#include <cerrno>
#include <optional>

namespace fs = std::filesystem;

namespace veltora::exchange {

namespace {

void report(const Progress& progress, int percent)
{
    if (progress)
        progress(percent);
}

// Why the current exception ended an archive, and whether a full disk did.
struct Cause {
    std::string detail;
    bool diskFull = false;
};

Cause currentCause()
{
    try {
        throw;
    } catch (const Failure& e) {
        // Engine errors are Failures too: the db layer says which mean a full disk.
        return {e.detail().empty() ? e.what() : std::string(e.what()) + " " + e.detail(),
                e.kind() == FailureKind::DiskFull};
    } catch (const fs::filesystem_error& e) {
        return {e.what(), e.code().value() == ENOSPC};
    } catch (const std::exception& e) {
        return {e.what(), false};
    }
}

ImportResult failed(ImportResult result, const fs::path& archive, Severity severity, const char* text)
{
    const auto cause = currentCause();
    result.outcome = {severity, text, archive.filename().string() + ": " + cause.detail};
    result.diskFull = cause.diskFull;
    return result;
}

ImportResult succeeded(ImportResult result, const std::vector<std::string>& skipped, bool found)
{
    std::string detail;
    for (const auto& line : skipped)
        detail += (detail.empty() ? "未导入的文件：\n" : "\n") + line;
    result.outcome = {Severity::Information, found ? messages::kImported : messages::kNothingFound, detail};
    return result;
}

// Merges and imports the data files in one transaction, adding to
// `account`; throws with the database unchanged. `record` runs inside the
// transaction just before it commits; a dry run never commits.
void importData(db::Database& db, const ExchangeConfiguration& config, const std::vector<fs::path>& files,
                const OverwriteQuestion& ask, const std::function<void()>& step, ArchiveAccount& account,
                bool dryRun, const std::function<void()>& record)
{
    db::Transaction transaction(db);
    for (const auto& file : files) {
        if (entryKind(file.filename().string()) == EntryKind::Database)
            mergeDatabase(db, file, config, account);
        else
            importSpreadsheet(db, file, config, ask, account);
        step();
    }
    if (dryRun)
        return;
    record();
    transaction.commit();
}

// The enterprises of a refused archive's database copies, as far as they can
// be read at all.
std::vector<EnterpriseOutcome> refusedEnterprises(const std::vector<fs::path>& files)
{
    std::vector<EnterpriseOutcome> refused;
    for (const auto& file : files) {
        if (entryKind(file.filename().string()) != EntryKind::Database)
            continue;
        try {
            auto foreign = db::openForeignReadOnly(file);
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

} // namespace

ImportResult importUploadArchive(const shell::RunContext& run, db::Database& db, const fs::path& archive,
                                 const OverwriteQuestion& ask, const Progress& progress,
                                 const ExchangeConfiguration* configuration, const ImportChoices& choices)
{
    ImportResult result;
    report(progress, 10);
    std::optional<WorkFolder> work;
    UnpackedArchive unpacked;
    std::string hash;
    try {
        hash = archiveHash(archive);
        result.importedBefore = importedBefore(db, hash);
        if (result.importedBefore && !choices.dryRun &&
            !(choices.importAgain && choices.importAgain(archive.filename().string(), *result.importedBefore))) {
            result.skipped = true;
            result.outcome = {Severity::Information, messages::kImportedBefore, *result.importedBefore};
            return result;
        }
        work.emplace(run.appDir / "temp");
        unpacked = unpackArchive(archive, work->path(), ArchiveLimits::from(run.settings));
    } catch (...) {
        return failed(result, archive, Severity::Warning, messages::kImportFailed);
    }
    std::vector<fs::path> data, photos;
    for (const auto& file : unpacked.files) {
        switch (entryKind(file.filename().string())) {
        case EntryKind::Spreadsheet:
            ++result.counts.spreadsheets;
            data.push_back(file);
            break;
        case EntryKind::Database:
            ++result.counts.databases;
            data.push_back(file);
            break;
        case EntryKind::Photo:
            photos.push_back(file);
            break;
        }
    }
    result.account.photos = static_cast<int>(photos.size());
    const double share = 80.0 / static_cast<double>(std::max<std::size_t>(unpacked.files.size(), 1));
    int done = 0;
    auto step = [&] { report(progress, 10 + static_cast<int>(++done * share)); };
    try {
        if (!choices.dryRun)
            stagePhotos(run.appDir, db, *work, photos);
        for (std::size_t i = 0; i < photos.size(); ++i)
            step();
    } catch (...) {
        return failed(result, archive, Severity::Warning, messages::kImportFailed);
    }
    if (!data.empty()) {
        try {
            std::optional<ExchangeConfiguration> read;
            if (!configuration)
                configuration = &read.emplace(ExchangeConfiguration::read(configurationWorkbook(run.appDir)));
            importData(db, *configuration, data, ask, step, result.account, choices.dryRun, [&] {
                recordImport(db, {db::currentDateTime(), archive.filename().string(), hash,
                                  enterpriseCodes(result.account), messages::kImported});
            });
        } catch (...) {
            result.account.enterprises = refusedEnterprises(data);
            return failed(result, archive, Severity::Error, messages::kMergeFailed);
        }
    }
    result.counts.photos = static_cast<int>(photos.size());
    std::vector<std::string> skipped = unpacked.skipped;
    try {
        work->settle();
    } catch (...) {
        // The data is stored; the photos left are put in place at the next start.
        skipped.push_back(currentCause().detail);
    }
    report(progress, 100);
    if (choices.dryRun) {
        result.outcome = {Severity::Information, messages::kPreviewed, {}};
        return result;
    }
    return succeeded(result, skipped, result.dataFound());
}

ImportResult importPhotoArchive(const shell::RunContext& run, db::Database& db, const fs::path& archive,
                                const Progress& progress)
{
    ImportResult result;
    report(progress, 10);
    UnpackedArchive unpacked;
    try {
        WorkFolder work(run.appDir / "temp");
        unpacked = unpackArchive(archive, work.path(), ArchiveLimits::from(run.settings));
        report(progress, 60);
        std::vector<fs::path> photos;
        for (const auto& file : unpacked.files)
            if (entryKind(file.filename().string()) == EntryKind::Photo)
                photos.push_back(file);
        stagePhotos(run.appDir, db, work, photos);
        result.counts.photos = static_cast<int>(photos.size());
        work.settle();
    } catch (...) {
        return failed(result, archive, Severity::Warning, messages::kImportFailed);
    }
    report(progress, 100);
    return succeeded(result, unpacked.skipped, result.counts.photos > 0);
}

std::size_t ImportRun::imported() const
{
    return static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(), [](const ImportResult& r) { return !r.outcome.failed() && !r.skipped; }));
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
    for (std::size_t i = 0; i < archives.size(); ++i) {
        auto share = [&progress, i](int percent) {
            if (progress)
                progress(i, percent);
        };
        outcome.results.push_back(kind == ArchiveKind::Photos
                                      ? importPhotoArchive(run, db, archives[i], share)
                                      : importUploadArchive(run, db, archives[i], ask, share,
                                                            configuration ? &*configuration : nullptr, choices));
        if (outcome.results.back().diskFull)
            break;
    }
    return outcome;
}

std::optional<ExchangeOutcome> compactDatabase(db::Database& db)
{
    try {
        if (compactionWorthwhile(db))
            db.exec("VACUUM");
    } catch (const db::Error& e) {
        return ExchangeOutcome{Severity::Warning, messages::kCompactFailed, e.what()};
    }
    return std::nullopt;
}

bool compactionWorthwhile(db::Database& db)
{
    auto pages = db.prepare("SELECT freelist_count, page_count FROM pragma_freelist_count, pragma_page_count");
    return pages.step() && pages.integer(0) * 10 >= pages.integer(1) && pages.integer(0) > 0;
}

} // namespace veltora::exchange
