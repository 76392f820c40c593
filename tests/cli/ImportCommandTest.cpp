// `veltora-cli import` with a preview, an account and the import history.
#include "support/CliRun.h"
#include "db/Database.h"
#include "support/SmallDisk.h"
#include "support/TestFolder.h"
#include "text/Csv.h"
#include "zip/ZipWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

using namespace veltora;
namespace fs = std::filesystem;

namespace {

// The 动作 column of an account, with its header.
std::vector<std::string> actions(const fs::path& csv)
{
    std::vector<std::string> found;
    for (const auto& row : text::readCsvFile(csv))
        found.push_back(row.at(3));
    return found;
}

// Every file and folder below `dir`, files with a hash of their bytes: what a
// dry run must leave exactly as it was.
std::map<std::string, std::size_t> tree(const fs::path& dir)
{
    std::map<std::string, std::size_t> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        found[fs::relative(entry.path(), dir).string()] =
            entry.is_directory() ? 0 : std::hash<std::string>{}(test::bytesOf(entry.path()));
    return found;
}

void writeZip(const fs::path& target, const std::vector<std::pair<std::string, std::string>>& entries)
{
    zip::ZipWriter writer(target);
    for (const auto& [name, bytes] : entries)
        writer.addData(name, bytes);
    writer.commit();
}

std::string smallJpeg() { return test::bytesOf(test::TestFolder::fixtures() / "photos" / "no_exif.jpg"); }

// The database copy of a sender's program folder holding the small sample.
std::string sampleCopy()
{
    test::TestFolder sender;
    sender.closeDb();
    EXPECT_EQ(test::runInProcess({"--dir", sender.dir().string(), "sample", "--scale", "small"}).status, 0);
    return test::bytesOf(sender.databaseFile());
}

std::int64_t countOf(const fs::path& database, const std::string& table)
{
    db::Database db(database, db::Database::Mode::ReadOnly);
    auto rows = db.prepare("SELECT count(*) FROM " + table);
    return rows.step() ? rows.integer(0) : -1;
}

} // namespace

// A dry run changes nothing in the program folder — not the database, not a
// stored photo of the same name as one the archive carries, whatever the
// archive — and ends with the exit status the real run then has.
TEST(CliImport, DryRunChangesNothingAndEndsAsTheRealRun)
{
    test::TempDir out;
    const std::string photoName = "110101_91000001X_001_p.jpg";
    const std::string copy = sampleCopy();
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        bool photos; // --photos
        int status;
    };
    const std::vector<Case> cases = {
        {"data with a photo", {{"20240101120000.mdb", copy}, {photoName, smallJpeg()}}, false, 0},
        {"a photo archive", {{photoName, smallJpeg()}, {"110101_fake.jpg", "\xFF\xD8\xFF"}}, true, 0},
        {"a refused photo archive", {{"../" + photoName, smallJpeg()}}, true, 1},
        // A database copy that is no database is a damaged file: the status of its kind.
        {"a refused data archive", {{"20240101120000.mdb", "not a database"}, {photoName, smallJpeg()}}, false, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestFolder office;
        office.closeDb();
        const fs::path stored = office.dir() / "upload/images/北京市/市辖区/东城区" / photoName;
        fs::create_directories(stored.parent_path());
        std::ofstream(stored) << "the stored photo";
        const auto archive = out.path() / "a.zip";
        writeZip(archive, c.entries);
        std::vector<std::string> command = {"--dir", office.dir().string(), "import", archive.string()};
        if (c.photos)
            command.push_back("--photos");
        const auto before = tree(office.dir());

        command.push_back("--dry-run");
        const auto preview = test::runInProcess(command);
        EXPECT_EQ(preview.status, c.status) << preview.out << preview.err;
        EXPECT_TRUE(tree(office.dir()) == before) << "the dry run changed the program folder";
        EXPECT_EQ(test::bytesOf(stored), "the stored photo");

        command.pop_back();
        const auto real = test::runInProcess(command);
        EXPECT_EQ(real.status, c.status) << real.out << real.err;
    }
}

// The account written onto a full disk (the program folder elsewhere): after
// a real run the message says the data is stored and only the account is
// missing; after a dry run nothing was changed, as the message says. Either
// way the exit status is the full disk's.
TEST(CliImport, AnAccountThatCannotBeWrittenSaysWhatIsStored)
{
    test::SmallDisk disk(1 << 20);
    VELTORA_REQUIRE_SMALL_DISK(disk);
    disk.fill();
    test::TempDir out;
    const auto archive = out.path() / "a.zip";
    writeZip(archive, {{"20240101120000.mdb", sampleCopy()}});
    struct Case {
        bool dryRun;
        const char* message;
        std::int64_t enterprises;
        std::int64_t history;
    };
    for (const auto& c : {Case{false, "veltora-cli: 数据已导入，但未能写入导入清单", 300, 1},
                          Case{true, "磁盘空间不足，无法写入", 0, 0}}) {
        SCOPED_TRACE(c.dryRun ? "dry run" : "real run");
        test::TestFolder office;
        office.closeDb();
        const auto before = test::bytesOf(office.databaseFile());
        std::vector<std::string> command = {"--dir", office.dir().string(), "import", archive.string(),
                                            "--report", (disk.path() / "account.csv").string()};
        if (c.dryRun)
            command.push_back("--dry-run");
        const auto run = test::runInProcess(command);
        EXPECT_EQ(run.status, 4) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("数据未作修改") == std::string::npos, !c.dryRun) << run.err;
        EXPECT_EQ(countOf(office.databaseFile(), "tz_qiye"), c.enterprises);
        if (c.history > 0)
            EXPECT_EQ(countOf(office.databaseFile(), "import_history"), c.history);
        else
            EXPECT_TRUE(test::bytesOf(office.databaseFile()) == before);
        EXPECT_FALSE(fs::exists(disk.path() / "account.csv"));
    }
}

TEST(CliImport, DryRunForetellsTheRunAndTheHistoryKeepsAnArchiveFromLandingTwice)
{
    test::TestFolder sender, office;
    test::TempDir out;
    sender.closeDb();
    office.closeDb();
    const auto archive = out.path() / "a.zip";
    ASSERT_EQ(test::runInProcess({"--dir", sender.dir().string(), "sample", "--scale", "small"}).status, 0);
    ASSERT_EQ(test::runInProcess({"--dir", sender.dir().string(), "export", "--out", archive.string()}).status, 0);
    const std::string dir = office.dir().string();
    const std::vector<std::string> added(300, "新增");

    const auto before = test::bytesOf(office.databaseFile());
    const auto preview = test::runInProcess(
        {"--dir", dir, "import", "--dry-run", archive.string(), "--report", (out.path() / "preview.csv").string()});
    EXPECT_EQ(preview.status, 0) << preview.err;
    EXPECT_NE(preview.out.find("a.zip\t"), std::string::npos) << preview.out;
    EXPECT_TRUE(test::bytesOf(office.databaseFile()) == before) << "a dry run changed the database file";
    auto expected = added;
    expected.insert(expected.begin(), "动作");
    EXPECT_EQ(actions(out.path() / "preview.csv"), expected);

    const auto real =
        test::runInProcess({"--dir", dir, "import", archive.string(), "--report", (out.path() / "real.csv").string()});
    EXPECT_EQ(real.status, 0) << real.err;
    EXPECT_EQ(test::bytesOf(out.path() / "real.csv"), test::bytesOf(out.path() / "preview.csv"));

    const auto twice = test::runInProcess({"--dir", dir, "import", archive.string()});
    EXPECT_EQ(twice.status, 0) << twice.err;
    EXPECT_NE(twice.out.find("该数据包已经导入过，未再导入"), std::string::npos) << twice.out;

    const auto again = test::runInProcess(
        {"--dir", dir, "import", "--again", archive.string(), "--report", (out.path() / "again.csv").string()});
    EXPECT_EQ(again.status, 0) << again.err;
    expected.assign(300, "替换");
    expected.insert(expected.begin(), "动作");
    EXPECT_EQ(actions(out.path() / "again.csv"), expected);
}

// A folder stands for its archives, in name order (not those of its
// subfolders). A photo archive found among upload archives files its photos
// and counts as imported; an archive that brings nothing counts as refused:
// the count, the lines of the account and the exit status agree.
TEST(CliImport, AFolderOfArchivesCountsAsItsLinesSay)
{
    test::TempDir out;
    const fs::path folder = out.path() / "archives";
    fs::create_directories(folder / "older");
    const std::string photo = "110101_91000001X_001_p.jpg", tank = "110101_91000001X_001_001_y.jpg";
    writeZip(folder / "a.zip", {{"20240101120000.mdb", sampleCopy()}});
    writeZip(folder / "b.zip", {{photo, smallJpeg()}});
    writeZip(folder / "c.ZIP", {{"readme.txt", "nothing to import"}});
    writeZip(folder / "older" / "d.zip", {{tank, smallJpeg()}});
    std::ofstream(folder / "notes.txt") << "not an archive";
    test::TestFolder office;
    office.closeDb();
    const fs::path images = office.dir() / "upload/images/北京市/市辖区/东城区";

    const auto run = test::runInProcess({"--dir", office.dir().string(), "import", folder.string(), "--report",
                                         (out.path() / "account.csv").string()});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("2 of 3 archives imported"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find((folder / "c.ZIP").string() + ": 没有找到相应文件，导入结束"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("1 个数据包未能导入。"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(images / photo));
    EXPECT_FALSE(fs::exists(images / tank)) << "subfolders are not imported";
    EXPECT_EQ(countOf(office.databaseFile(), "tz_qiye"), 300);
    std::map<std::string, std::vector<std::string>> lines; // archive → its lines' 动作 and 原因
    for (const auto& row : text::readCsvFile(out.path() / "account.csv"))
        lines[row.at(0)].push_back(row.at(3) + " " + row.at(4));
    EXPECT_EQ(lines.size(), 4u) << "the header and three archives";
    EXPECT_EQ(lines["a.zip"].size(), 300u);
    EXPECT_EQ(lines["b.zip"], std::vector<std::string>{"新增 文件导入成功！"});
    EXPECT_EQ(lines["c.ZIP"], std::vector<std::string>{"拒绝 没有找到相应文件，导入结束\n未导入的文件：\nreadme.txt：不是JPG照片"});

    // Photo archives take a folder too; one without archives is refused
    // before anything is imported.
    const auto photos = test::runInProcess({"--dir", office.dir().string(), "import", "--photos",
                                            (folder / "older").string(), (folder / "b.zip").string()});
    EXPECT_EQ(photos.status, 0) << photos.out << photos.err;
    EXPECT_NE(photos.out.find("2 of 2 archives imported"), std::string::npos) << photos.out;
    EXPECT_TRUE(fs::exists(images / tank));
    fs::create_directories(out.path() / "empty");
    const auto refused = test::runInProcess(
        {"--dir", office.dir().string(), "import", "--photos", (out.path() / "empty").string(), (folder / "b.zip").string()});
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_NE(refused.err.find("文件夹“" + (out.path() / "empty").string() + "”中没有数据包（*.zip）。"), std::string::npos)
        << refused.err;
}
