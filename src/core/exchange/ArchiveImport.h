#pragma once
#include "exchange/ExchangeOutcome.h"
#include "exchange/ImportAccount.h"
#include "exchange/SpreadsheetImport.h"
#include "exchange/UploadArchive.h"

#include <filesystem>
#include <functional>
#include <optional>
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
    ArchiveAccount account;                   // what it did (or, in a dry run, would do)
    std::optional<std::string> importedBefore; // when an archive of the same bytes was imported
    bool skipped = false;                      // not imported again: the history holds it
    // It failed for want of disk space: a run of archives stops here.
    bool diskFull() const { return outcome.kind() == FailureKind::DiskFull; }
    bool dataFound() const { return counts.databases + counts.spreadsheets > 0; }
    // Whether the archive's data is now in the database.
    bool dataStored() const { return !outcome.failed() && !skipped && dataFound(); }
};

struct ImportChoices {
    // Asked with the archive's file name and the time of its latest import
    // when the history holds an archive of the same bytes; without it, such an
    // archive is skipped.
    std::function<bool(const std::string& archive, const std::string& importedAt)> importAgain;
    // Runs every check and merge, then rolls back: the account says what a
    // real run would do, and nothing is changed or filed.
    bool dryRun = false;
};

// Imports one upload archive into the program folder. The archive is
// unpacked into a work folder under temp/ (refused whole when hostile:
// "文件导入失败！"); its photos are staged beside their folders, its
// database files merged and its spreadsheets imported, in name order, in
// one transaction of its own. Only after the commit are the photos renamed
// into place, so a failure ("导入失败") leaves the database and the photo
// folders as they were, and what is reported imported is stored; the
// transaction notes the photos' work folder, so a start after a kill between
// the commit and the renames puts them in place. Photos
// that break the photo rules are skipped, each with a line in the outcome's
// detail. An imported archive is recorded in the import history, in the same
// transaction. `configuration`, when given, is used instead of reading
// template/configuration.xlsx again (for runs over many archives).
ImportResult importUploadArchive(const shell::RunContext& run, db::Database& db, const std::filesystem::path& archive,
                                 const OverwriteQuestion& ask, const Progress& progress = {},
                                 const ExchangeConfiguration* configuration = nullptr,
                                 const ImportChoices& choices = {});

// Imports a photo archive: every JPEG photo is filed by the county code of its
// name; nothing is filed when the archive is refused. The photos are noted in
// the database (its commit) before they are put in place, so a kill between
// leaves them to be put in place at the next start. A dry run only counts them.
ImportResult importPhotoArchive(const shell::RunContext& run, db::Database& db, const std::filesystem::path& archive,
                                const Progress& progress = {}, const ImportChoices& choices = {});

// A run over several archives, each imported and committed on its own.
struct ImportRun {
    std::vector<ImportResult> results; // one per archive tried, in order
    std::size_t archives = 0;          // how many the run was given
    std::size_t imported() const;
    bool dataStored() const;           // any archive's data is now in the database
    bool stoppedByFullDisk() const;
};

enum class ArchiveKind { Upload, Photos };

// Imports `archives` in order; stops at the first that fails for want of disk
// space, as every later one would too. `progress` gets the whole run's share.
// Upload archives commit in groups of up to ten (or a second's work), each
// archive in a savepoint of its own: one refused archive leaves the others of
// its group in. An archive counts as imported only once its group has
// committed; when a commit fails, each archive of the group says so.
ImportRun importArchives(const shell::RunContext& run, db::Database& db,
                         const std::vector<std::filesystem::path>& archives, ArchiveKind kind,
                         const OverwriteQuestion& ask, const std::function<void(std::size_t, int)>& progress = {},
                         const ImportChoices& choices = {});

// Rebuilds the database file compactly (VACUUM) when that frees at least a
// tenth of it. Reports "压缩数据库失败！" when it cannot (another connection
// reading it, disk full); the file then stays as it was.
std::optional<ExchangeOutcome> compactDatabase(db::Database& db);

// Whether compacting would free at least a tenth of the file.
bool compactionWorthwhile(db::Database& db);

} // namespace veltora::exchange
