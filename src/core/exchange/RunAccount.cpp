/*
 * Turns an import run's results into an account for the clerk. runAccount walks the given archives
 * in order and pairs each with the result at the same index. For each pair it adds enterprise
 * lines through addArchiveLines and a per-archive summary whose rows namedRows renames. runSummary
 * counts the outcomes into one sentence, compactAfterRun decides whether the database is compacted
 * and returns the account's line on it, and writeAccountWorkbook lays the lines and summaries out
 * on two sheets.
 */
#include "exchange/RunAccount.h"
#include "db/Schema.h"
#include "exchange/Messages.h"
#include "sheets/XlsxWriter.h"

namespace fs = std::filesystem;

namespace veltora::exchange {

namespace {

// Why an enterprise of a landed (or previewed) archive needs a word.
std::string enterpriseReason(const EnterpriseOutcome& enterprise)
{
    // Only a stored enterprise newer than the archive's gets a reason; otherwise the reason starts
    // empty, so a later note opens without a separator.
    return enterprise.storedIsNewer ? messages::kStoredIsNewer : "";
}

void addArchiveLines(const std::string& archive, const ImportResult& result, std::vector<AccountLine>& lines)
{
    // A skipped archive gets a single Kept line with an empty enterprise and its detail in
    // full-width parentheses, and nothing else.
    if (result.skipped) {
        lines.push_back({archive, {"", "", "", EnterpriseAction::Kept, false},
                         std::string(messages::kImportedBefore) + "（" + result.outcome.detail + "）"});
        return;
    }
    const auto& enterprises = result.account.enterprises;
    // A failed archive repeats the full failure text on every enterprise line, or on one Refused
    // line when no enterprise was read.
    if (result.outcome.failed()) {
        if (enterprises.empty())
            lines.push_back({archive, {"", "", "", EnterpriseAction::Refused, false}, result.outcome.fullText()});
        for (const auto& e : enterprises)
            lines.push_back({archive, e, result.outcome.fullText()});
        return;
    }
    if (enterprises.empty()) {
        lines.push_back({archive, {"", "", "", EnterpriseAction::Added, false}, result.outcome.fullText()});
        return;
    }
    // Index of this archive's first line; enterprises is non-empty here, so lines[first] exists,
    // and the reference below is taken after the last push, so it stays valid.
    const std::size_t first = lines.size();
    for (const auto& e : enterprises)
        lines.push_back({archive, e, enterpriseReason(e)});
    // An earlier import of the same bytes and the files skipped (photos
    // breaking the rules) belong to the archive: said once, on its first line.
    auto& reason = lines[first].reason;
    // The separator goes in only after existing text: an empty reason noted with A and then B
    // reads "A；B".
    auto note = [&reason](const std::string& text) { reason += (reason.empty() ? "" : "；") + text; };
    if (result.importedBefore)
        note("已于" + *result.importedBefore + "导入过");
    if (!result.outcome.detail.empty())
        note(result.outcome.detail);
}

// The rows per table by record name, in the survey tables' order (parent
// first); a table outside them keeps its own name, after them.
std::vector<std::pair<std::string, std::int64_t>> namedRows(std::map<std::string, std::int64_t> rows)
{
    // The map is taken by value, so erasing matched tables leaves the caller's rows untouched.
    std::vector<std::pair<std::string, std::int64_t>> named;
    for (const auto& table : db::surveyTables())
        if (const auto found = rows.find(std::string(table.name)); found != rows.end()) {
            named.emplace_back(std::string(table.recordName), found->second);
            rows.erase(found);
        }
    // What is left are tables outside the survey list, appended in the map's key order under their
    // table names.
    named.insert(named.end(), rows.begin(), rows.end());
    return named;
}

} // namespace

RunAccount runAccount(const std::vector<fs::path>& archives, const ImportRun& run)
{
    RunAccount account;
    for (std::size_t i = 0; i < archives.size(); ++i) {
        const std::string name = archives[i].filename().string();
        // Results cover only a prefix of the archives; an index past them was never tried after a
        // full disk, so it gets a Refused line and a summary with no rows and no photos.
        if (i >= run.results.size()) {
            account.lines.push_back({name, {"", "", "", EnterpriseAction::Refused, false}, messages::kNotTriedDiskFull});
            account.archives.push_back({name, messages::kNotTriedDiskFull, {}, 0});
            continue;
        }
        const auto& result = run.results[i];
        addArchiveLines(name, result, account.lines);
        account.archives.push_back({name, result.outcome.text, namedRows(result.account.rows), result.account.photos});
    }
    return account;
}

std::string runSummary(const ImportRun& run, bool preview)
{
    std::size_t refused = 0, skipped = 0;
    for (const auto& result : run.results) {
        // Refused and skipped are counted here, while the imported count comes from
        // run.imported().
        refused += result.outcome.failed() ? 1 : 0;
        skipped += result.skipped ? 1 : 0;
    }
    const std::string count = "共" + std::to_string(run.archives) + "个数据包：";
    if (preview)
        return count + "可导入" + std::to_string(run.imported()) + "个，将拒绝" + std::to_string(refused) + "个。";
    std::string summary = count + "导入" + std::to_string(run.imported()) + "个，拒绝" + std::to_string(refused) +
                          "个，未再导入" + std::to_string(skipped) + "个";
    // Fewer results than archives means the run stopped early; 10 archives with 7 results adds
    // "磁盘已满未导入3个".
    if (run.results.size() < run.archives)
        summary += "，磁盘已满未导入" + std::to_string(run.archives - run.results.size()) + "个";
    return summary + "。";
}

std::string compactAfterRun(db::Database& db, const ImportRun& run)
{
    // After a full disk nothing is tried; otherwise compactionWorthwhile decides, and a failure
    // from compactDatabase becomes the returned line.
    if (run.stoppedByFullDisk())
        return messages::kNotCompactedDiskFull;
    if (!compactionWorthwhile(db))
        return messages::kCompactionNotNeeded;
    if (auto failed = compactDatabase(db))
        return failed->fullText();
    return messages::kCompacted;
}

void writeAccountWorkbook(const fs::path& target, const RunAccount& account, const std::string& closing)
{
    sheets::XlsxWriter book(target);
    sheets::CellFormat heading;
    heading.bold = true;

    const int enterprises = book.addSheet("企业");
    const char* const lineColumns[] = {"文件", "企业代码", "企业名称", "动作", "原因"};
    // Row 0 holds bold headings, which repeatRows repeats on each printed page.
    for (int c = 0; c < 5; ++c)
        book.writeText(enterprises, 0, c, lineColumns[c], heading);
    book.repeatRows(enterprises, 0, 0);
    int row = 1;
    for (const auto& line : account.lines) {
        book.writeText(enterprises, row, 0, line.archive);
        book.writeText(enterprises, row, 1, line.enterprise.code);
        book.writeText(enterprises, row, 2, line.enterprise.name);
        book.writeText(enterprises, row, 3, actionText(line.enterprise.action));
        book.writeText(enterprises, row, 4, line.reason);
        ++row;
    }
    // The closing text sits one blank row below the last line.
    book.writeText(enterprises, row + 1, 0, closing);
    book.setColumnWidth(enterprises, 0, 0, 30);
    book.setColumnWidth(enterprises, 1, 2, 24);
    book.setColumnWidth(enterprises, 4, 4, 60);

    const int archives = book.addSheet("数据包");
    const char* const archiveColumns[] = {"文件", "结果", "记录", "行数", "照片"};
    for (int c = 0; c < 5; ++c)
        book.writeText(archives, 0, c, archiveColumns[c], heading);
    book.repeatRows(archives, 0, 0);
    row = 1;
    for (const auto& archive : account.archives) {
        book.writeText(archives, row, 0, archive.archive);
        book.writeText(archives, row, 1, archive.outcome);
        // Photos go on the archive's first row, before the table loop moves the row down.
        book.writeNumber(archives, row, 4, archive.photos);
        // One row per table the archive carried, under its file.
        for (const auto& [table, count] : archive.rows) {
            book.writeText(archives, row, 2, table);
            book.writeNumber(archives, row, 3, static_cast<double>(count));
            ++row;
        }
        // An archive without table rows still takes one row, so the next archive starts below it.
        if (archive.rows.empty())
            ++row;
    }
    book.setColumnWidth(archives, 0, 1, 30);
    book.setColumnWidth(archives, 2, 2, 16);
    book.close();
}

} // namespace veltora::exchange
