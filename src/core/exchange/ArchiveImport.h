#pragma once
#include "exchange/ExchangeOutcome.h"
#include "exchange/SpreadsheetImport.h"
#include "exchange/UploadArchive.h"

#include <filesystem>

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
    bool dataFound() const { return counts.databases + counts.spreadsheets > 0; }
};

// Imports one upload archive into the program folder. The archive is
// unpacked into temp/<stamp>/ (refused whole when hostile: "文件导入失败！");
// its database files are merged and its spreadsheets imported, in name
// order, under one savepoint (nested in the caller's transaction when there
// is one), so a failure ("导入失败") leaves the database as it was; only then
// are its other files filed as photos. The work folder
// is removed in every case. `configuration`, when given, is used instead of
// reading template/configuration.xlsx again (for runs over many archives).
ImportResult importUploadArchive(const shell::RunContext& run, db::Database& db, const std::filesystem::path& archive,
                                 const OverwriteQuestion& ask, const Progress& progress = {},
                                 const ExchangeConfiguration* configuration = nullptr);

// Imports a photo archive: every file that is neither a spreadsheet nor a
// database is filed by the county code of its name.
ImportResult importPhotoArchive(const shell::RunContext& run, db::Database& db, const std::filesystem::path& archive,
                                const Progress& progress = {});

// Rebuilds the database file compactly (VACUUM). Reports "压缩数据库失败！"
// when it cannot (another connection reading it, disk full); the file then
// stays as it was.
std::optional<ExchangeOutcome> compactDatabase(db::Database& db);

} // namespace veltora::exchange
