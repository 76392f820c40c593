#pragma once
#include "exchange/ExchangeOutcome.h"
#include "exchange/SpreadsheetImport.h"
#include "exchange/UploadArchive.h"

#include <filesystem>
#include <vector>

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::exchange {

struct ExchangeConfiguration;

struct ImportCounts {
    int databases = 0;
    int spreadsheets = 0;
    int photos = 0;
};

struct ImportResult {
    ExchangeOutcome outcome;
    ImportCounts counts;
    bool diskFull = false; // it failed for want of disk space: a run of archives stops here
    bool dataFound() const { return counts.databases + counts.spreadsheets > 0; }
    // Whether the archive's data is now in the database.
    bool dataStored() const { return !outcome.failed() && dataFound(); }
};

// Imports one upload archive into the program folder. The archive is
// unpacked into a work folder under temp/ (refused whole when hostile:
// "文件导入失败！"); its photos are staged beside their folders, its
// database files merged and its spreadsheets imported, in name order, in
// one transaction of its own. Only after the commit are the photos renamed
// into place, so a failure ("导入失败") leaves the database and the photo
// folders as they were, and what is reported imported is stored. Photos
// that break the photo rules are skipped, each with a line in the outcome's
// detail. `configuration`, when given, is used instead of reading
// template/configuration.xlsx again (for runs over many archives).
ImportResult importUploadArchive(const shell::RunContext& run, db::Database& db, const std::filesystem::path& archive,
                                 const OverwriteQuestion& ask, const Progress& progress = {},
                                 const ExchangeConfiguration* configuration = nullptr);

// Imports a photo archive: every JPEG photo is filed by the county code of its
// name; nothing is filed when the archive is refused.
ImportResult importPhotoArchive(const shell::RunContext& run, db::Database& db, const std::filesystem::path& archive,
                                const Progress& progress = {});

// A run over several archives, each imported and committed on its own.
struct ImportRun {
    std::vector<ImportResult> results; // one per archive tried, in order
    std::size_t archives = 0;          // how many the run was given
    std::size_t imported() const;
    bool dataStored() const;           // any archive's data is now in the database
    bool stoppedByFullDisk() const { return !results.empty() && results.back().diskFull; }
};

enum class ArchiveKind { Upload, Photos };

// Imports `archives` in order; stops at the first that fails for want of disk
// space, as every later one would too. `progress` gets the whole run's share.
ImportRun importArchives(const shell::RunContext& run, db::Database& db,
                         const std::vector<std::filesystem::path>& archives, ArchiveKind kind,
                         const OverwriteQuestion& ask, const std::function<void(std::size_t, int)>& progress = {});

// Rebuilds the database file compactly (VACUUM). Reports "压缩数据库失败！"
// when it cannot (another connection reading it, disk full); the file then
// stays as it was.
std::optional<ExchangeOutcome> compactDatabase(db::Database& db);

} // namespace veltora::exchange
