#include "exchange/ArchiveImport.h"
#include "base/Failure.h"
#include "base/WorkFolder.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Transaction.h"
#include "exchange/ArchiveUnpack.h"
#include "exchange/DatabaseMerge.h"
#include "exchange/ExchangeConfiguration.h"
#include "exchange/Messages.h"
#include "exchange/PhotoFiling.h"
#include "shell/RunContext.h"

#include <sqlite3.h>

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
    } catch (const db::Error& e) {
        return {e.what(), (e.code() & 0xFF) == SQLITE_FULL};
    } catch (const Failure& e) {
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

// Merges and imports the data files in one transaction; throws with the
// database unchanged. A file's name is put before the reason.
void importData(db::Database& db, const ExchangeConfiguration& config, const std::vector<fs::path>& files,
                const OverwriteQuestion& ask, const std::function<void()>& step)
{
    db::Transaction transaction(db);
    for (const auto& file : files) {
        if (entryKind(file.filename().string()) == EntryKind::Database)
            mergeDatabase(db, file, config);
        else
            importSpreadsheet(db, file, config, ask);
        step();
    }
    transaction.commit();
}

} // namespace

ImportResult importUploadArchive(const shell::RunContext& run, db::Database& db, const fs::path& archive,
                                 const OverwriteQuestion& ask, const Progress& progress,
                                 const ExchangeConfiguration* configuration)
{
    ImportResult result;
    report(progress, 10);
    std::optional<WorkFolder> work;
    UnpackedArchive unpacked;
    try {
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
    const double share = 80.0 / static_cast<double>(std::max<std::size_t>(unpacked.files.size(), 1));
    int done = 0;
    auto step = [&] { report(progress, 10 + static_cast<int>(++done * share)); };
    try {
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
            importData(db, *configuration, data, ask, step);
        } catch (...) {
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
        std::count_if(results.begin(), results.end(), [](const ImportResult& r) { return !r.outcome.failed(); }));
}

bool ImportRun::dataStored() const
{
    return std::any_of(results.begin(), results.end(), [](const ImportResult& r) { return r.dataStored(); });
}

ImportRun importArchives(const shell::RunContext& run, db::Database& db, const std::vector<fs::path>& archives,
                         ArchiveKind kind, const OverwriteQuestion& ask,
                         const std::function<void(std::size_t, int)>& progress)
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
                                                            configuration ? &*configuration : nullptr));
        if (outcome.results.back().diskFull)
            break;
    }
    return outcome;
}

std::optional<ExchangeOutcome> compactDatabase(db::Database& db)
{
    try {
        db.exec("VACUUM");
    } catch (const db::Error& e) {
        return ExchangeOutcome{Severity::Warning, messages::kCompactFailed, e.what()};
    }
    return std::nullopt;
}

} // namespace veltora::exchange
