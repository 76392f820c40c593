/*
 * Builds the two archives a survey database is sent in, and finds the photos still missing.
 * makeUploadArchive refreshes sbbs, then picks the upload entry from the edition and the tz_huowei
 * row count. A spreadsheet upload is refused while any photo is missing. The database snapshot or
 * spreadsheet is made in a work folder, zipped under its own file name, and only then is the
 * upload mark recorded. makePhotoArchive zips the photo files the depot, warehouse and tank rows
 * name, one entry per file name. Both report progress in fixed steps and return any std::exception
 * as a zipFailed outcome instead of throwing it.
 */
#include "exchange/UploadArchive.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/SqlText.h"
#include "exchange/ExchangeConfiguration.h"
#include "exchange/ImportHistory.h"
#include "exchange/Messages.h"
#include "exchange/UploadMark.h"
#include "exchange/UploadSpreadsheet.h"
#include "base/WorkFolder.h"
#include "model/Sbbs.h"
#include "photos/PhotoFiles.h"
#include "shell/RunContext.h"
#include "shell/StagedWorkFolders.h"
#include "text/TimeStamps.h"
#include "zip/ZipWriter.h"

#include <set>

namespace fs = std::filesystem;

namespace veltora::exchange {

namespace {

// Progress defaults to an empty std::function, and calling an empty one throws, so it is only
// called when set.
void report(const Progress& progress, int percent)
{
    if (progress)
        progress(percent);
}

// The qymc of the earliest stored enterprise, or "" when tz_qiye is empty, in which case default
// names start with "_数据_".
std::string firstEnterpriseName(db::Database& db)
{
    auto first = db.prepare("SELECT qymc FROM tz_qiye ORDER BY rowid LIMIT 1");
    return first.step() ? first.text(0) : std::string();
}

// Login accounts, the import history, the mark of the last archive and the
// notes of staged photos stay at home: the copy that travels has none of them.
void removeWhatStaysAtHome(const fs::path& snapshot)
{
    // Opens the snapshot file as a database of its own, so only the copy loses these rows and
    // tables; the live database keeps them.
    db::Database copy(snapshot);
    // secure_delete makes SQLite overwrite the deleted userinfo content instead of leaving it in
    // free pages of the file that travels.
    copy.exec("PRAGMA secure_delete=ON; DELETE FROM userinfo;");
    dropImportHistory(copy);
    dropUploadMark(copy);
    shell::dropStagedFolderNotes(copy);
}

ExchangeOutcome saved() { return {Severity::Information, messages::kSaved, {}}; }

// A packing run ended by the exception being handled: its text as the
// reason, and the failure it comes to.
ExchangeOutcome zipFailed(const std::exception& error)
{
    // failureOf reads the exception currently being handled, so this may only be called from
    // inside a catch block, as both makers do.
    return {Severity::Error, messages::kZipFailed, error.what(), failureOf(std::current_exception())};
}

} // namespace

// With recordcount 500, an enterprise edition holding 500 positions sends a spreadsheet and one
// holding 501 sends its database.
UploadEntry chooseUploadEntry(const shell::Settings& settings, std::int64_t positions)
{
    return settings.summaryEdition() || positions > settings.recordcount ? UploadEntry::Database
                                                                          : UploadEntry::Spreadsheet;
}

std::vector<MissingPhoto> missingPhotos(db::Database& db, const std::string& enterprise, int most)
{
    // Each branch carries its part number and rowid, so ORDER BY part, n yields sketches,
    // entrances, warehouses, then tanks, each in record order. The remark and enterprise filters
    // apply to all four branches at once. An empty ?1 matches every enterprise, and in SQLite a
    // negative LIMIT means no limit, which is how most = -1 returns all.
    auto missing = db.prepare(R"sql(
        SELECT tab, qyzzjgdm, kdbm, code, col, item FROM (
          SELECT 1 AS part, rowid AS n, 'tz_kudian' AS tab, qyzzjgdm, kdbm, '' AS code, 'kdsypath' AS col,
                 '库区编码为' || ifnull(kdbm, '') || ',且库区原始编码为' || ifnull(kdysbm, '') || '的库区平面示意图' AS item,
                 remark
            FROM tz_kudian WHERE ifnull(kdsypath, '') = ''
          UNION ALL
          SELECT 2, rowid, 'tz_kudian', qyzzjgdm, kdbm, '', 'kdqmpath',
                 '库区编码为' || ifnull(kdbm, '') || ',且库区原始编码为' || ifnull(kdysbm, '') || '的库区主要入口照片', remark
            FROM tz_kudian WHERE ifnull(kdqmpath, '') = ''
          UNION ALL
          SELECT 3, rowid, 'tz_cangfang', qyzzjgdm, kdbm, cfbm, 'cfzppath',
                 '仓房编码为' || ifnull(cfbm, '') || ',且仓房名称为' || ifnull(cfmc, '') || '的仓房照片', remark
            FROM tz_cangfang WHERE ifnull(cfzppath, '') = '' AND ifnull(cflxbh, '') <> '03'
          UNION ALL
          SELECT 4, rowid, 'tz_youguan', qyzzjgdm, kdbm, ygbm, 'ygzppath',
                 '油罐编码为' || ifnull(ygbm, '') || ',且油罐名称为' || ifnull(ygmc, '') || '的油罐照片', remark
            FROM tz_youguan WHERE ifnull(ygzppath, '') = '')
        WHERE ifnull(remark, '') = '' AND (?1 = '' OR qyzzjgdm = ?1)
        ORDER BY part, n LIMIT ?2)sql");
    // Binds in order: the enterprise to ?1, the limit to ?2.
    missing.bindAll(enterprise, most);
    std::vector<MissingPhoto> found;
    while (missing.step())
        found.push_back({missing.text(0), missing.text(1), missing.text(2), missing.text(3), missing.text(4),
                         missing.text(5)});
    return found;
}

std::optional<std::string> firstMissingPhoto(db::Database& db)
{
    // LIMIT 1 stops the query at the first missing photo in the same order missingPhotos uses.
    auto first = missingPhotos(db, {}, 1);
    if (first.empty())
        return std::nullopt;
    return first.front().item;
}

std::string defaultUploadName(const shell::RunContext& run, db::Database& db, const std::string& longStamp)
{
    const auto& scope = run.scope;
    // Summary names follow the summary level. With a level other than the two named ones, sheng,
    // shi and xian are joined as they stand, so "A", "B" and "" give "AB_数据_" followed by the
    // stamp.
    if (run.settings.summaryEdition() && !scope.hzjb.empty()) {
        if (scope.hzjb == "国家汇总")
            return "Ostrel_数据_" + longStamp;
        if (scope.hzjb == "新疆生产建设兵团" || scope.hzjb == "黑龙江省农垦总局")
            return scope.hzjb + "_数据_" + longStamp;
        return scope.sheng + scope.shi + scope.xian + "_数据_" + longStamp;
    }
    return firstEnterpriseName(db) + "_数据_" + longStamp;
}

std::string defaultPhotoArchiveName(db::Database& db, const std::string& longStamp)
{
    return firstEnterpriseName(db) + "_图片_" + longStamp;
}

ExchangeOutcome makeUploadArchive(const shell::RunContext& run, db::Database& db, const fs::path& target,
                                  const Progress& progress)
{
    report(progress, 0);
    try {
        // Only db::Error is absorbed here; the archive is still made from the stored values.
        model::refreshSbbs(db);
    } catch (const db::Error&) {
        // A stale upload identifier does not stop the archive.
    }
    try {
        // The tz_huowei row count is the number of positions compared against recordcount.
        auto count = db.prepare("SELECT COUNT(*) FROM tz_huowei");
        count.step();
        const auto entry = chooseUploadEntry(run.settings, count.integer(0));
        if (entry == UploadEntry::Spreadsheet) {
            // Only spreadsheet uploads are stopped by a missing photo; database uploads go ahead.
            if (auto item = firstMissingPhoto(db))
                return {Severity::Error, *item + messages::kPhotoMissingSuffix, {}};
        }
        // The enterprise edition's checklist asks whether anything changed since
        // (a summary office's survey is too large to hash for no reader).
        const bool marked = !run.settings.summaryEdition();
        // The time and digest are taken after refreshSbbs and before packing, so they describe the
        // data the archive receives. The digest is left empty in the summary edition, where no
        // mark is recorded.
        const UploadMark mark{db::currentDateTime(), marked ? surveyDigest(db) : std::string()};
        report(progress, 10);
        WorkFolder work(run.appDir / "temp");
        const std::string stamp = text::shortStamp(text::localNow());
        fs::path file;
        if (entry == UploadEntry::Database) {
            file = work.path() / (stamp + ".mdb");
            // The backup is cleaned, not the live database; removeWhatStaysAtHome opens the file
            // separately.
            db.backupTo(file);
            removeWhatStaysAtHome(file);
        } else {
            const auto config = ExchangeConfiguration::read(configurationWorkbook(run.appDir));
            file = work.path() / (stamp + ".xlsx");
            writeUploadSpreadsheet(db, config, file);
        }
        report(progress, 60);
        zip::ZipWriter archive(target);
        // The zip entry is only the file name, e.g. "<stamp>.mdb", with no folders.
        archive.addFile(file.filename().string(), file);
        archive.commit();
        // The mark is recorded only after commit succeeded, so a failed archive never leaves a
        // mark claiming it was sent.
        try {
            if (marked)
                recordUploadMark(db, mark);
        } catch (const db::Error&) {
            // The archive stands; without its mark the checklist only says the data changed since.
        }
        report(progress, 100);
        return saved();
    } catch (const std::exception& e) {
        // Catches everything thrown after the refresh, including db::Error from the count or the
        // snapshot, and turns it into the outcome.
        return zipFailed(e);
    }
}

ExchangeOutcome makePhotoArchive(const shell::RunContext& run, db::Database& db, const fs::path& target,
                                 const Progress& progress)
{
    report(progress, 10);
    try {
        zip::ZipWriter archive(target);
        report(progress, 20);
        std::set<std::string> added;
        // tz_kudian yields two path columns per row and the other tables one; the inner loop walks
        // whatever columnCount reports.
        for (const char* sql : {"SELECT kdsypath, kdqmpath FROM tz_kudian ORDER BY rowid",
                                "SELECT cfzppath FROM tz_cangfang ORDER BY rowid",
                                "SELECT ygzppath FROM tz_youguan ORDER BY rowid"}) {
            auto rows = db.prepare(sql);
            while (rows.step()) {
                for (int c = 0; c < rows.columnCount(); ++c) {
                    const std::string stored = rows.text(c);
                    // Only files inside the photo tree travel, whatever a record says.
                    auto file = photos::storedPhotoFile(run.appDir, stored);
                    // A stored path that storedPhotoFile does not accept is skipped rather than
                    // failing the archive.
                    if (!file)
                        continue;
                    const std::string name = file->filename().string();
                    // Entries have no folders, so the first file with a given name wins. A later
                    // record naming the same file, or another file of that name, is skipped, as is
                    // a path whose file does not exist.
                    if (!fs::is_regular_file(*file) || !added.insert(name).second)
                        continue;
                    archive.addFile(name, *file);
                }
            }
        }
        archive.commit();
        report(progress, 100);
        return saved();
    } catch (const std::exception& e) {
        return zipFailed(e);
    }
}

} // namespace veltora::exchange
