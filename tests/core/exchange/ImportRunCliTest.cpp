// Runs of `veltora-cli import` when the world is against them: a disk that
// fills up halfway through a run, a run killed at any moment, and what such
// runs leave in temp/ and the photo folders for the next start to clear; the
// account such a run gives.
#include "ExchangeFixture.h"
#include "base/FileLock.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "exchange/ArchiveImport.h"
#include "exchange/Messages.h"
#include "db/Transaction.h"
#include "exchange/RunAccount.h"
#include "shell/RunContext.h"
#include "shell/StagedWorkFolders.h"
#include "shell/WorkingDatabase.h"
#include "support/ChildProcess.h"
#include "support/CliRun.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace veltora;

namespace {

const std::string kJpeg = test::smallJpeg(" a photo");

// An upload archive of the enterprises `codes` (county 110101), with
// `photos` photos named after the first enterprise. Returns the size of its
// database copy.
std::uintmax_t writeArchive(const fs::path& target, const std::vector<std::string>& codes, int depots = 1,
                            int photos = 0, std::size_t photoBytes = 64)
{
    test::ExchangeFolder sender;
    sender.db().exec("BEGIN");
    for (const auto& code : codes)
        test::addEnterprise(sender.db(), code, depots, 3);
    sender.db().exec("COMMIT");
    const auto copy = sender.dir() / "copy.mdb";
    sender.db().backupTo(copy);
    std::vector<std::pair<std::string, std::string>> entries = {{"20240101120000.mdb", test::bytesOf(copy)}};
    for (int i = 0; i < photos; ++i)
        entries.emplace_back("110101_" + codes.front() + "_" + std::to_string(i) + "_f.jpg",
                             kJpeg + std::string(photoBytes, static_cast<char>('a' + i % 26)));
    test::writeZip(target, entries);
    return fs::file_size(copy);
}

std::vector<std::string> enterpriseCodes(int first, int count)
{
    std::vector<std::string> codes;
    for (int i = first; i < first + count; ++i) {
        std::string digits = std::to_string(i);
        codes.push_back("9" + std::string(7 - digits.size(), '0') + digits + "X");
    }
    return codes;
}

std::set<std::string> storedEnterprises(const fs::path& appDir)
{
    auto db = shell::openWorkingDatabase(appDir);
    std::set<std::string> codes;
    auto rows = db.prepare("SELECT qyzzjgdm FROM tz_qiye");
    while (rows.step())
        codes.insert(rows.text(0));
    return codes;
}

// Work folders and staged photos anywhere below the program folder.
std::vector<std::string> leftovers(const fs::path& appDir)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(appDir / "temp"))
        found.push_back(entry.path().filename().string());
    for (const auto& entry : fs::recursive_directory_iterator(appDir / "upload"))
        if (entry.path().filename().string().find(".veltora-staged") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

std::vector<std::string> filedPhotos(const fs::path& appDir)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(appDir / "upload"))
        if (entry.is_regular_file())
            found.push_back(entry.path().filename().string());
    return found;
}

// The work folders the database notes as holding photos of committed data.
std::vector<std::string> notedFolders(const fs::path& appDir)
{
    db::Database db(appDir / "ccdata.mdb", db::Database::Mode::ReadOnly);
    std::vector<std::string> names;
    auto table = db.prepare("SELECT count(*) FROM sqlite_schema WHERE name = 'staged_work_folders'");
    if (!table.step() || table.integer(0) == 0)
        return names;
    auto rows = db.prepare("SELECT folder FROM staged_work_folders");
    while (rows.step())
        names.push_back(rows.text(0));
    return names;
}

// Where an enterprise's depot sketch is filed (county 110101).
std::string sketchOf(const std::string& code)
{
    return "upload/images/北京市/市辖区/东城区/110101_" + code + "_001_p.jpg";
}

// An upload archive of one enterprise whose depot names its sketch, and the sketch.
void writeArchiveNamingItsPhoto(const fs::path& target, const std::string& code)
{
    test::ExchangeFolder sender;
    test::addEnterprise(sender.db(), code, 1, 1);
    sender.db().prepare("UPDATE tz_kudian SET kdsypath = ?").bind(1, sketchOf(code)).run();
    const auto copy = sender.dir() / "copy.mdb";
    sender.db().backupTo(copy);
    test::writeZip(target, {{"20240101120000.mdb", test::bytesOf(copy)},
                            {fs::path(sketchOf(code)).filename().string(), test::smallJpeg(code)}});
}

// Runs veltora-cli with `arguments` and VELTORA_TEST_STOP=`point`, waits until
// it stops itself there and kills it (kill -9). False when it never got there.
bool killAt(const char* point, const fs::path& office, const std::vector<std::string>& arguments)
{
    const pid_t pid = test::startCli(office, arguments, {{"VELTORA_TEST_STOP", point}});
    int status = 0;
    waitpid(pid, &status, WUNTRACED);
    if (!WIFSTOPPED(status))
        return false;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return true;
}

// The photos that stored rows name, each with whether it is in place.
std::map<std::string, bool> namedSketches(const fs::path& appDir)
{
    db::Database db(appDir / "ccdata.mdb", db::Database::Mode::ReadOnly);
    std::map<std::string, bool> named;
    auto rows = db.prepare("SELECT kdsypath FROM tz_kudian WHERE kdsypath <> ''");
    while (rows.step())
        named[rows.text(0)] = fs::exists(appDir / rows.text(0));
    return named;
}

// Three archives, the second large, for an office on a small disk that has
// room for the small archives' rows, not for the large one's.
struct FullDiskBatch {
    test::TempDir archives;
    std::vector<fs::path> chosen{archives.path() / "1.zip", archives.path() / "2.zip", archives.path() / "3.zip"};
    test::SmallDisk disk{64 << 20};
    fs::path office = disk.path() / "office";

    // Writes the archives, makes the office and fills the disk.
    void prepare()
    {
        writeArchive(chosen[0], {"91000001X"});
        const auto large = writeArchive(chosen[1], enterpriseCodes(2, 150), 20);
        writeArchive(chosen[2], {"91000999X"});
        ASSERT_EQ(test::runInProcess(office, {"init"}).status, 0);
        const auto blank = fs::file_size(office / "ccdata.mdb");
        disk.fill(static_cast<std::size_t>((large - blank) / 2));
    }
};

} // namespace

// The disk fills while the second of three archives is merged: the first
// stays stored, the second is reported failed and left nothing, the third is
// not tried, and the run says how far it got.
TEST(ImportRun, FullDiskStopsTheRunAndKeepsWhatWasReportedImported)
{
    FullDiskBatch batch;
    VELTORA_REQUIRE_SMALL_DISK(batch.disk);
    ASSERT_NO_FATAL_FAILURE(batch.prepare());
    const fs::path& office = batch.office;
    const auto& archives = batch.archives;

    const auto run = test::runInProcess(office, {"import", (archives.path() / "1.zip").string(),
                                                 (archives.path() / "2.zip").string(),
                                                 (archives.path() / "3.zip").string()});
    const std::string said = run.out + run.err;
    EXPECT_EQ(run.status, 4) << said;
    EXPECT_NE(said.find("1 of 3 archives imported"), std::string::npos) << said;
    EXPECT_NE(said.find("2.zip"), std::string::npos) << said;
    EXPECT_EQ(said.find("3.zip"), std::string::npos) << "the run stops at the full disk:\n" << said;
    EXPECT_NE(said.find("磁盘已满"), std::string::npos) << said;
    EXPECT_EQ(storedEnterprises(office), (std::set<std::string>{"91000001X"}));
    EXPECT_TRUE(filedPhotos(office).empty());
    EXPECT_TRUE(leftovers(office).empty());
    auto db = shell::openWorkingDatabase(office);
    EXPECT_TRUE(db::verifyDatabase(db).empty());
}

// The same run's account names every archive: the landed one with its
// enterprise, the one the full disk refused, and the one left untried; the
// database is not compacted after a full disk.
TEST(ImportRun, AccountOfARunStoppedByAFullDiskNamesEveryArchive)
{
    FullDiskBatch batch;
    VELTORA_REQUIRE_SMALL_DISK(batch.disk);
    ASSERT_NO_FATAL_FAILURE(batch.prepare());
    const fs::path& office = batch.office;
    const auto& chosen = batch.chosen;

    shell::RunContext run;
    run.appDir = office;
    run.settings = shell::Settings::load(office / "conf.ini");
    auto db = shell::openWorkingDatabase(office);
    const auto result = exchange::importArchives(run, db, chosen, exchange::ArchiveKind::Upload,
                                                 [](const std::string&) { return true; });
    ASSERT_TRUE(result.stoppedByFullDisk());
    const auto account = exchange::runAccount(chosen, result);
    ASSERT_EQ(account.lines.size(), 2u + 150u) << "the refused archive names its enterprises";
    EXPECT_EQ(account.lines.front().enterprise.code, "91000001X");
    EXPECT_EQ(account.lines.front().enterprise.action, exchange::EnterpriseAction::Added);
    EXPECT_EQ(account.lines[1].archive, "2.zip");
    EXPECT_EQ(account.lines[1].enterprise.action, exchange::EnterpriseAction::Refused);
    EXPECT_EQ(account.lines[1].reason.rfind(exchange::messages::kMergeFailed, 0), 0u) << account.lines[1].reason;
    EXPECT_EQ(account.lines.back().archive, "3.zip");
    EXPECT_EQ(account.lines.back().reason, exchange::messages::kNotTriedDiskFull);
    ASSERT_EQ(account.archives.size(), 3u);
    EXPECT_EQ(exchange::runSummary(result, false), "共3个数据包：导入1个，拒绝1个，未再导入0个，磁盘已满未导入1个。");
    EXPECT_EQ(exchange::compactAfterRun(db, result), exchange::messages::kNotCompactedDiskFull);
}

// A photo that cannot be filed fails the archive before its data is stored:
// the outcome reported is the outcome stored.
TEST(ImportRun, PhotoThatCannotBeFiledLeavesTheDataOut)
{
    test::TempDir archives;
    writeArchive(archives.path() / "1.zip", {"91000001X"}, 1, 2);
    test::TestFolder office;
    office.closeDb();
    // A file where the county's photo folder must go.
    fs::create_directories(office.dir() / "upload" / "images");
    std::ofstream(office.dir() / "upload" / "images" / "北京市") << "in the way";

    const auto run = test::runInProcess(office.dir(), {"import", (archives.path() / "1.zip").string()});
    EXPECT_NE(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("文件导入失败！"), std::string::npos) << run.err;
    EXPECT_TRUE(storedEnterprises(office.dir()).empty());
    EXPECT_TRUE(leftovers(office.dir()).empty());
}

// Killed at any moment, an import leaves either its whole archive or none of
// it; the next start removes its work folder and any photo it had staged.
TEST(ImportRun, KilledImportLeavesNothingBehindAfterTheNextStart)
{
    test::TempDir archives;
    const auto archive = archives.path() / "big.zip";
    writeArchive(archive, {"91000001X", "91000002X"}, 30, 300, 16 << 10);
    for (int delayMs : {30, 120, 300, 600}) {
        SCOPED_TRACE(delayMs);
        test::TestFolder office;
        office.closeDb();
        const pid_t pid = test::startCli(office.dir(), {"import", archive.string()});
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        ASSERT_EQ(test::runInProcess(office.dir(), {"check"}).status, 0);
        EXPECT_TRUE(leftovers(office.dir()).empty());
        const auto stored = storedEnterprises(office.dir());
        EXPECT_TRUE(stored.empty() || stored == (std::set<std::string>{"91000001X", "91000002X"}));
        if (stored.empty()) {
            EXPECT_TRUE(filedPhotos(office.dir()).empty()) << "photos of a rolled-back archive";
        }
    }
}

// Killed (kill -9) right before or right after the commit that stores
// archives with the note of their staged photos: at the next start every
// photo a stored row names is in place, and an archive whose data was not
// committed left no photo. For photo archives, the photos are the data.
TEST(ImportRun, KilledAroundTheCommitDataAndPhotosLandTogether)
{
    test::TempDir dir;
    const auto codes = enterpriseCodes(1, 12);
    std::vector<std::string> uploads, photoArchives;
    for (const auto& code : codes) {
        uploads.push_back((dir.path() / (code + ".zip")).string());
        writeArchiveNamingItsPhoto(uploads.back(), code);
    }
    for (int i = 0; i < 3; ++i) {
        photoArchives.push_back((dir.path() / ("photos" + std::to_string(i) + ".zip")).string());
        test::writeZip(photoArchives.back(),
                       {{"110101_" + codes[static_cast<std::size_t>(i)] + "_001_001_f.jpg", test::smallJpeg(codes[0])}});
    }
    struct Case {
        const char* point;
        bool photoArchives;
        bool committed;
    };
    for (const auto& c : {Case{"before-commit", false, false}, Case{"after-commit", false, true},
                          Case{"before-commit", true, false}, Case{"after-commit", true, true}}) {
        SCOPED_TRACE(std::string(c.point) + (c.photoArchives ? " of photo archives" : " of upload archives"));
        test::TestFolder office;
        office.closeDb();
        std::vector<std::string> arguments = {"import"};
        if (c.photoArchives)
            arguments.push_back("--photos");
        const auto& archives = c.photoArchives ? photoArchives : uploads;
        arguments.insert(arguments.end(), archives.begin(), archives.end());
        ASSERT_TRUE(killAt(c.point, office.dir(), arguments)) << "the import never reached " << c.point;

        ASSERT_EQ(test::runInProcess(office.dir(), {"check"}).status, 0);
        EXPECT_TRUE(leftovers(office.dir()).empty());
        EXPECT_TRUE(notedFolders(office.dir()).empty());
        if (c.photoArchives) {
            // Each photo archive commits on its own: the first one was stopped.
            EXPECT_EQ(filedPhotos(office.dir()).size(), c.committed ? 1u : 0u);
            continue;
        }
        const auto stored = storedEnterprises(office.dir());
        EXPECT_EQ(stored.empty(), !c.committed);
        const auto named = namedSketches(office.dir());
        EXPECT_EQ(named.size(), stored.size());
        for (const auto& [photo, inPlace] : named)
            EXPECT_TRUE(inPlace) << photo << " is named by a stored row";
        for (const auto& code : codes) {
            if (!stored.count(code)) {
                EXPECT_FALSE(fs::exists(office.dir() / sketchOf(code))) << "a photo of data that was not stored";
            }
        }
    }
}

// What killed runs left is cleared at the next start: a work folder that had
// staged photos for data the database does not hold loses them, one whose
// data was committed (the database notes the folder) puts them in place; a
// folder a running program holds is left alone, and the notes of folders
// that are gone are forgotten.
TEST(ImportRun, StaleWorkFoldersAreClearedAtStart)
{
    test::TestFolder office;
    {
        db::Transaction transaction(office.db());
        shell::noteStagedFolder(office.db(), "20240101120001_2");
        shell::noteStagedFolder(office.db(), "20231231235959");
        transaction.commit();
    }
    office.closeDb();
    const fs::path photos = office.dir() / "upload" / "images";
    auto stale = [&](const std::string& name) {
        const fs::path folder = office.dir() / "temp" / name;
        fs::create_directories(folder);
        const fs::path hidden = photos / ("." + name + ".jpg." + name + ".veltora-staged");
        std::ofstream(hidden) << kJpeg;
        std::ofstream(folder / "staged", std::ios::binary)
            << hidden.string() << '\0' << (photos / (name + ".jpg")).string() << '\0';
        std::ofstream(folder / "20240101120000.mdb") << "unpacked";
        return folder;
    };
    stale("20240101120000");
    stale("20240101120001_2");
    const fs::path held = stale("20240101120002");
    const fs::path notOurs = office.dir() / "temp" / "keep-me";
    fs::create_directories(notOurs);
    auto lock = FileLock::tryTake(held, FileLock::Mode::Exclusive);
    ASSERT_TRUE(lock);

    ASSERT_EQ(test::runInProcess(office.dir(), {"check"}).status, 0);
    EXPECT_FALSE(fs::exists(office.dir() / "temp" / "20240101120000"));
    EXPECT_FALSE(fs::exists(photos / "20240101120000.jpg"));
    EXPECT_FALSE(fs::exists(office.dir() / "temp" / "20240101120001_2"));
    EXPECT_EQ(test::bytesOf(photos / "20240101120001_2.jpg"), kJpeg);
    EXPECT_TRUE(fs::exists(held / "staged")) << "a running program's folder";
    EXPECT_TRUE(fs::exists(notOurs));
    std::vector<std::string> hiddenLeft;
    for (const auto& entry : fs::directory_iterator(photos))
        if (entry.path().filename().string().front() == '.')
            hiddenLeft.push_back(entry.path().filename().string());
    EXPECT_EQ(hiddenLeft, std::vector<std::string>{".20240101120002.jpg.20240101120002.veltora-staged"});
    EXPECT_TRUE(notedFolders(office.dir()).empty()) << "the notes of folders that are gone";
}
