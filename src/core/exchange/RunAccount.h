#pragma once
#include "exchange/ArchiveImport.h"
#include "exchange/ImportAccount.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::exchange {

// What one archive of a run came to: its outcome, the rows it carried per
// table (by record name, parent first: 企业, 库区, 仓房, 廒间, 货位, 油罐) and
// its photos.
struct ArchiveSummary {
    std::string archive; // file name
    std::string outcome;
    std::vector<std::pair<std::string, std::int64_t>> rows;
    int photos = 0;
};

// The account of a run over several archives, one line per archive and
// enterprise. Every archive the run was given has at least one line: one
// skipped, refused before its enterprises could be read, without any
// enterprise, or not tried after a full disk gets a line of its own with an
// empty enterprise.
struct RunAccount {
    std::vector<AccountLine> lines;
    std::vector<ArchiveSummary> archives;
};

RunAccount runAccount(const std::vector<std::filesystem::path>& archives, const ImportRun& run);

// "共N个数据包：导入X个，拒绝Y个，未再导入Z个。" (and how many a full disk left
// untried); for a preview "共N个数据包：可导入X个，将拒绝Y个。".
std::string runSummary(const ImportRun& run, bool preview);

// Compacts the database once after a run when that frees a tenth of it (not
// after a full disk: compaction needs room); returns the account's line on it.
std::string compactAfterRun(db::Database& db, const ImportRun& run);

// Writes the account as a workbook: the sheet "企业" with the lines
// (文件, 企业代码, 企业名称, 动作, 原因) and `closing` below them, and the sheet
// "数据包" with the rows per table (by record name) and the photos of each archive.
void writeAccountWorkbook(const std::filesystem::path& target, const RunAccount& account, const std::string& closing);

} // namespace veltora::exchange
