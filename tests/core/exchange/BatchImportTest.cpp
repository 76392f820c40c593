// A run over many archives prepares them on threads of its own ahead of the
// writer: its results must be those of importing the archives one by one, in
// order, with every question asked on the caller's thread.
#include "ExchangeFixture.h"
#include "db/Database.h"
#include "exchange/ArchiveImport.h"
#include "exchange/Messages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;
using namespace veltora;

namespace {

const std::string kJpeg = test::smallJpeg(" a photo");

// A database copy of the enterprises `codes` (county 110101) after `edit` ran on it.
std::string databaseBytes(const std::vector<std::string>& codes, const std::string& edit = {})
{
    return test::databaseCopyBytes(codes, edit, 2, 3);
}

// The archives of a mixed batch, written into `dir`, in the order given.
std::vector<fs::path> mixedBatch(const fs::path& dir)
{
    using Entries = std::vector<std::pair<std::string, std::string>>;
    struct Archive {
        const char* name;
        Entries entries;
        std::string raw = {};     // the file's bytes instead of a zip
        const char* sameAs = {};  // a copy of that earlier archive, byte for byte
    };
    const std::string good = databaseBytes({"91000001X"});
    const std::vector<Archive> archives = {
        {"not-a-zip", {}, "PK\x03\x04 garbage"},
        {"good", {{"20240101120000.mdb", good}}},
        {"with-photos", {{"20240101120000.mdb", databaseBytes({"91000002X"})}, {"110101_91000002X_1_f.jpg", kJpeg}}},
        {"hostile-name", {{"../110101_a.jpg", kJpeg}, {"x.mdb", good}}},
        {"spreadsheet-of-a-stored-enterprise", {{"20240101120000.xlsx", test::uploadSpreadsheetBytes("91000050X")}}},
        {"orphan-warehouse",
         {{"x.mdb", databaseBytes({"91000003X"}, "UPDATE tz_cangfang SET qyzzjgdm = '91000009X'")}}},
        // Keys colliding inside one archive: refused only when written.
        {"colliding-keys",
         {{"x.mdb", databaseBytes({"91000004X"}, "CREATE TABLE loose AS SELECT * FROM tz_kudian; DROP TABLE tz_kudian;"
                                                 " ALTER TABLE loose RENAME TO tz_kudian;"
                                                 " INSERT INTO tz_kudian SELECT * FROM tz_kudian")}}},
        {"good-again", {}, {}, "good"}, // in the history by then
        {"two-enterprises", {{"a.mdb", databaseBytes({"91000005X", "91000006X"})}, {"b.xlsx", test::uploadSpreadsheetBytes("91000007X")}}},
        {"replaces-an-earlier", {{"20240101120000.mdb", databaseBytes({"91000002X"}, "UPDATE tz_qiye SET qymc = '新名称'")}}},
        {"truncated", {}, good.substr(0, 100)},
        {"last-good", {{"20240101120000.mdb", databaseBytes({"91000008X"})}}},
    };
    std::vector<fs::path> paths;
    for (const auto& a : archives) {
        paths.push_back(dir / (std::string(a.name) + ".zip"));
        if (a.sameAs)
            fs::copy_file(dir / (std::string(a.sameAs) + ".zip"), paths.back());
        else if (a.raw.empty())
            test::writeZip(paths.back(), a.entries);
        else
            std::ofstream(paths.back(), std::ios::binary) << a.raw;
    }
    return paths;
}

// What a result says, with the times it quotes (an earlier import's, from the
// history) left out: the two runs being compared may straddle a second.
std::string described(const exchange::ImportResult& r)
{
    static const std::regex time(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
    std::string text = std::regex_replace(r.outcome.fullText(), time, "<time>") + (r.skipped ? " [skipped]" : "") +
                       (r.diskFull() ? " [disk full]" : "") +
                       " db=" + std::to_string(r.counts.databases) + " sheets=" +
                       std::to_string(r.counts.spreadsheets) + " photos=" + std::to_string(r.counts.photos) +
                       (r.importedBefore ? " before" : "");
    for (const auto& e : r.account.enterprises)
        text += " " + e.code + ":" + exchange::actionText(e.action) + (e.storedIsNewer ? "(newer)" : "");
    for (const auto& [table, rows] : r.account.rows)
        text += " " + table + "=" + std::to_string(rows);
    return text;
}

std::vector<std::string> filesBelow(const fs::path& dir)
{
    std::vector<std::string> found;
    if (fs::exists(dir))
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            found.push_back(fs::relative(entry.path(), dir).string());
    std::sort(found.begin(), found.end());
    return found;
}

// An office holding the enterprise the batch's spreadsheet names.
struct Office {
    test::ExchangeFolder folder{1};
    Office() { test::addEnterprise(folder.db(), "91000050X"); }
};

} // namespace

TEST(BatchImport, GivesTheResultsOfImportingOneByOneInOrder)
{
    for (const bool dryRun : {false, true}) {
        SCOPED_TRACE(dryRun ? "dry run" : "real run");
        test::TempDir dir;
        const auto archives = mixedBatch(dir.path());
        exchange::ImportChoices choices;
        choices.dryRun = dryRun;

        Office single;
        std::vector<std::string> expected;
        int questions = 0;
        auto ask = [&](const std::string&) { return ++questions, true; };
        const auto config =
            exchange::ExchangeConfiguration::read(exchange::configurationWorkbook(single.folder.dir()));
        for (const auto& archive : archives)
            expected.push_back(
                described(exchange::importUploadArchive(single.folder.run(), single.folder.db(), archive, ask, {},
                                                        &config, choices)));

        Office batch;
        const auto before = test::bytesOf(batch.folder.databaseFile());
        const auto caller = std::this_thread::get_id();
        int batchQuestions = 0;
        bool elsewhere = false;
        auto askHere = [&](const std::string&) {
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
            return ++batchQuestions, true;
        };
        auto progressHere = [&](std::size_t, int) { elsewhere = elsewhere || std::this_thread::get_id() != caller; };
        const auto run = exchange::importArchives(batch.folder.run(), batch.folder.db(), archives,
                                                  exchange::ArchiveKind::Upload, askHere, progressHere, choices);
        ASSERT_EQ(run.results.size(), archives.size());
        for (std::size_t i = 0; i < archives.size(); ++i)
            EXPECT_EQ(described(run.results[i]), expected[i]) << archives[i].filename();
        EXPECT_FALSE(elsewhere) << "questions and progress come on the caller's thread";
        EXPECT_EQ(batchQuestions, questions);
        EXPECT_EQ(test::surveyRows(batch.folder.db()), test::surveyRows(single.folder.db()));
        EXPECT_EQ(filesBelow(batch.folder.dir() / "upload"), filesBelow(single.folder.dir() / "upload"));
        EXPECT_EQ(filesBelow(batch.folder.dir() / "temp"), std::vector<std::string>{});
        // Failed preparations (not a zip, truncated) stop nothing: the last archive lands.
        EXPECT_TRUE(run.results.front().outcome.failed());
        EXPECT_FALSE(run.results.back().outcome.failed()) << run.results.back().outcome.fullText();
        if (dryRun) {
            batch.folder.closeDb();
            EXPECT_EQ(test::bytesOf(batch.folder.databaseFile()), before) << "a dry run changes no byte";
        } else {
            EXPECT_TRUE(run.results[7].skipped) << "the same bytes imported earlier in the same run";
            EXPECT_EQ(run.imported(), 6u);
        }
    }
}

// A cancel (the progress report throws, as a closed window's does) ends the
// run at once: the groups committed before stay, the open one is rolled back,
// and no work folder of an archive prepared ahead is left.
TEST(BatchImport, CancelStopsCleanlyLeavingNoWorkFolders)
{
    test::TempDir dir;
    std::vector<fs::path> archives;
    std::vector<std::string> codes;
    for (int i = 0; i < 14; ++i) {
        codes.push_back("9100" + std::to_string(1000 + i) + "X");
        archives.push_back(dir.path() / ("a" + std::to_string(100 + i) + ".zip"));
        test::writeZip(archives.back(), {{"20240101120000.mdb", databaseBytes({codes.back()})},
                                          {"110101_" + codes.back() + "_1_f.jpg", kJpeg}});
    }
    test::ExchangeFolder office(1);
    struct Cancelled : std::runtime_error {
        Cancelled() : std::runtime_error("cancelled") {}
    };
    auto progress = [](std::size_t i, int) {
        if (i == 11)
            throw Cancelled();
    };
    EXPECT_THROW(exchange::importArchives(office.run(), office.db(), archives, exchange::ArchiveKind::Upload,
                                          [](const std::string&) { return true; }, progress),
                 Cancelled);
    EXPECT_EQ(filesBelow(office.dir() / "temp"), std::vector<std::string>{});
    EXPECT_FALSE(office.db().inTransaction());
    // Groups commit at ten archives or a second's work: what is stored is the
    // archives of whole groups before the twelfth.
    std::vector<std::string> stored;
    auto rows = office.db().prepare("SELECT qyzzjgdm FROM tz_qiye ORDER BY qyzzjgdm");
    while (rows.step())
        stored.push_back(rows.text(0));
    ASSERT_LE(stored.size(), 11u);
    EXPECT_EQ(stored, std::vector<std::string>(codes.begin(), codes.begin() + static_cast<long>(stored.size())));
    for (const auto& entry : fs::recursive_directory_iterator(office.dir() / "upload"))
        EXPECT_EQ(entry.path().filename().string().find(".veltora-staged"), std::string::npos)
            << "no staged photo is left: " << entry.path();
}
