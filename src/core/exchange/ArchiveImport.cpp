#include "exchange/ArchiveImport.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Transaction.h"
#include "exchange/ArchiveUnpack.h"
#include "exchange/DatabaseMerge.h"
#include "exchange/ExchangeConfiguration.h"
#include "exchange/Messages.h"
#include "exchange/PhotoFiling.h"
#include "exchange/WorkFolder.h"
#include "shell/RunContext.h"

#include <algorithm>
#include <memory>

namespace fs = std::filesystem;

namespace veltora::exchange {

namespace {

enum class FileKind { Spreadsheet, Database, Photo };

FileKind kindOf(const fs::path& file)
{
    const std::string name = file.filename().string();
    if (name.find(".xls") != std::string::npos)
        return FileKind::Spreadsheet;
    if (name.find(".mdb") != std::string::npos)
        return FileKind::Database;
    return FileKind::Photo;
}

void report(const Progress& progress, int percent)
{
    if (progress)
        progress(percent);
}

ExchangeOutcome hint(const char* text) { return {false, messages::kTitleHint, text, {}}; }

ExchangeOutcome unpackFailed(const std::string& detail)
{
    return {true, messages::kTitleHint, messages::kImportFailed, detail};
}

ExchangeOutcome mergeFailed(const std::string& detail)
{
    return {true, messages::kTitleError, messages::kMergeFailed, detail};
}

// Merges and imports the data files under one savepoint; throws on failure
// with the database unchanged.
void importData(db::Database& db, const ExchangeConfiguration& config, const std::vector<fs::path>& files,
                const OverwriteQuestion& ask, const std::function<void()>& step)
{
    db::Transaction transaction(db);
    for (const auto& file : files) {
        if (kindOf(file) == FileKind::Database)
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
    std::unique_ptr<WorkFolder> work;
    std::vector<fs::path> files;
    try {
        work = std::make_unique<WorkFolder>(run.appDir);
        files = unpackArchive(archive, work->path(), ArchiveLimits::from(run.settings));
    } catch (const std::exception& e) {
        result.outcome = unpackFailed(archive.filename().string() + ": " + e.what());
        return result;
    }
    std::vector<fs::path> data, photos;
    for (const auto& file : files) {
        switch (kindOf(file)) {
        case FileKind::Spreadsheet:
            ++result.counts.spreadsheets;
            data.push_back(file);
            break;
        case FileKind::Database:
            ++result.counts.databases;
            data.push_back(file);
            break;
        case FileKind::Photo:
            photos.push_back(file);
            break;
        }
    }
    const double share = 80.0 / static_cast<double>(std::max<std::size_t>(files.size(), 1));
    int done = 0;
    auto step = [&] { report(progress, 10 + static_cast<int>(++done * share)); };
    if (!data.empty()) {
        try {
            if (configuration) {
                importData(db, *configuration, data, ask, step);
            } else {
                const auto config = ExchangeConfiguration::read(configurationWorkbook(run.appDir));
                importData(db, config, data, ask, step);
            }
        } catch (const std::exception& e) {
            result.outcome = mergeFailed(archive.filename().string() + ": " + e.what());
            return result;
        }
    }
    try {
        for (const auto& photo : photos) {
            filePhoto(run.appDir, db, photo);
            ++result.counts.photos;
            step();
        }
    } catch (const std::exception& e) {
        result.outcome = unpackFailed(archive.filename().string() + ": " + e.what());
        return result;
    }
    report(progress, 100);
    result.outcome = hint(result.dataFound() ? messages::kImported : messages::kNothingFound);
    return result;
}

ImportResult importPhotoArchive(const shell::RunContext& run, db::Database& db, const fs::path& archive,
                                const Progress& progress)
{
    ImportResult result;
    report(progress, 10);
    try {
        WorkFolder work(run.appDir);
        fs::create_directories(run.appDir / "upload" / "images");
        auto files = unpackArchive(archive, work.path(), ArchiveLimits::from(run.settings));
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (kindOf(files[i]) == FileKind::Photo) {
                filePhoto(run.appDir, db, files[i]);
                ++result.counts.photos;
            }
            report(progress, 10 + static_cast<int>(90 * (i + 1) / files.size()));
        }
    } catch (const std::exception& e) {
        result.outcome = unpackFailed(archive.filename().string() + ": " + e.what());
        return result;
    }
    report(progress, 100);
    result.outcome = hint(result.counts.photos > 0 ? messages::kImported : messages::kNothingFound);
    return result;
}

std::optional<ExchangeOutcome> compactDatabase(db::Database& db)
{
    try {
        db.exec("VACUUM");
    } catch (const db::Error& e) {
        return ExchangeOutcome{true, messages::kTitleHint, messages::kCompactFailed, e.what()};
    }
    return std::nullopt;
}

} // namespace veltora::exchange
