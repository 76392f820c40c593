#include "ExchangeFixture.h"
#include "db/Database.h"
#include "exchange/ArchiveImport.h"
#include "exchange/Messages.h"
#include "exchange/UploadSpreadsheet.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace veltora;
using Entries = std::vector<std::pair<std::string, std::string>>;

namespace {

bool replaceAll(const std::string&) { return true; }

// The bytes of an upload archive's database copy after `edit` ran on it.
std::string databaseBytes(const std::string& edit)
{
    test::ExchangeFolder sender;
    test::addEnterprise(sender.db(), "91000001X");
    if (!edit.empty())
        sender.db().exec(edit);
    const auto copy = sender.dir() / "copy.mdb";
    sender.db().backupTo(copy);
    return test::readFile(copy);
}


// An upload spreadsheet of one enterprise whose cargo position "02" lost its key.
std::string spreadsheetWithoutKey()
{
    test::ExchangeFolder sender;
    test::addEnterprise(sender.db(), "91000001X", 1, 2);
    sender.db().exec("UPDATE tz_huowei SET hwbh = '' WHERE hwbh = '02'");
    const auto file = sender.dir() / "sb.xlsx";
    exchange::writeUploadSpreadsheet(sender.db(),
                                     exchange::ExchangeConfiguration::read(exchange::configurationWorkbook(sender.dir())),
                                     file);
    return test::readFile(file);
}

} // namespace

// Hostile or broken archives are refused with the message and leave the
// database, the photo folders and temp/ exactly as they were; a good photo
// in the same archive is not filed either.
TEST(RefusedArchive, LeavesDatabaseAndFoldersUnchanged)
{
    const std::string photo = "\xFF\xD8\xFF\xE0 not really a jpeg";
    const std::string goodDb = databaseBytes("");
    std::string truncated, twice;
    {
        test::TempDir dir;
        test::writeZip(dir.path() / "t.zip", {{"20240101120000.mdb", goodDb}, {"110101_a.jpg", photo}});
        truncated = test::readFile(dir.path() / "t.zip");
        truncated.resize(truncated.size() / 2);
        // libzip refuses to write two entries of one name: rename the second in the bytes.
        test::writeZip(dir.path() / "d.zip", {{"110101_a.jpg", photo}, {"110101_b.jpg", photo}});
        twice = test::readFile(dir.path() / "d.zip");
        for (auto at = twice.find("110101_b.jpg"); at != std::string::npos; at = twice.find("110101_b.jpg"))
            twice[at + 7] = 'a';
    }
    struct Case {
        const char* name;
        Entries entries;          // written as a zip, unless raw is set
        std::string raw;          // the archive file's bytes
        const char* message;
        std::string ini = {};
    };
    const std::vector<Case> cases = {
        {"parent folder", {{"../110101_a.jpg", photo}, {"x.mdb", goodDb}}, {}, exchange::messages::kImportFailed},
        {"nested parent folder", {{"a/../../b.jpg", photo}}, {}, exchange::messages::kImportFailed},
        {"absolute path", {{"/tmp/110101_a.jpg", photo}}, {}, exchange::messages::kImportFailed},
        {"drive letter", {{"C:/110101_a.jpg", photo}}, {}, exchange::messages::kImportFailed},
        {"backslashes", {{"..\\110101_a.jpg", photo}}, {}, exchange::messages::kImportFailed},
        {"the same name twice", {}, twice, exchange::messages::kImportFailed},
        {"truncated zip", {}, truncated, exchange::messages::kImportFailed},
        {"not a zip", {}, "PK\x03\x04 garbage", exchange::messages::kImportFailed},
        {"too many entries", {{"1.jpg", "a"}, {"2.jpg", "b"}, {"3.jpg", "c"}}, {}, exchange::messages::kImportFailed,
         "[exchange]\nmaxArchiveEntries=2\n"},
        {"entry too large", {{"110101_a.jpg", std::string(5000, 'x')}}, {}, exchange::messages::kImportFailed,
         "[exchange]\nmaxEntryBytes=4096\n"},
        {"archive too large", {{"1.jpg", std::string(3000, 'x')}, {"2.jpg", std::string(3000, 'x')}}, {},
         exchange::messages::kImportFailed, "[exchange]\nmaxArchiveBytes=5000\n"},
        {"database missing a column",
         {{"20240101120000.mdb", databaseBytes("ALTER TABLE tz_kudian DROP COLUMN kdysbm")}, {"110101_a.jpg", photo}},
         {}, exchange::messages::kMergeFailed},
        {"database missing a table", {{"x.mdb", databaseBytes("DROP TABLE tz_youguan")}}, {}, exchange::messages::kMergeFailed},
        {"table replaced by a view",
         {{"x.mdb", databaseBytes("ALTER TABLE tz_aojian RENAME TO a2; CREATE VIEW tz_aojian AS SELECT * FROM a2")}},
         {}, exchange::messages::kMergeFailed},
        {"not SQLite", {{"x.mdb", "Standard Jet DB, but not really"}, {"110101_a.jpg", photo}}, {},
         exchange::messages::kMergeFailed},
        {"spreadsheet row without its key", {{"20240101120000.xlsx", spreadsheetWithoutKey()}, {"110101_a.jpg", photo}},
         {}, exchange::messages::kMergeFailed},
        {"good database then a broken spreadsheet",
         {{"1.mdb", goodDb}, {"2.xlsx", "not a workbook"}}, {}, exchange::messages::kMergeFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ExchangeFolder office(1, 3000, c.ini);
        test::addEnterprise(office.db(), "91000001X", 2, 3);
        office.db().exec("UPDATE tz_qiye SET qymc = '原有企业'");
        const auto archive = office.dir() / ".." / (office.dir().filename().string() + "-in.zip");
        if (c.raw.empty())
            test::writeZip(archive, c.entries);
        else
            std::ofstream(archive, std::ios::binary) << c.raw;
        // Paths outside the program folder that a hostile name could reach.
        const std::vector<fs::path> outside = {office.dir().parent_path() / "110101_a.jpg", "/tmp/110101_a.jpg"};
        auto outsideState = [&] {
            std::string state;
            for (const auto& p : outside)
                state += fs::exists(p) ? std::to_string(fs::file_size(p)) + "@" +
                                             std::to_string(fs::last_write_time(p).time_since_epoch().count())
                                       : "-";
            return state;
        };
        const auto before = test::folderState(office);
        const auto outsideBefore = outsideState();
        auto result = exchange::importUploadArchive(office.run(), office.db(), archive, replaceAll);
        fs::remove(archive);
        EXPECT_TRUE(result.outcome.failed);
        EXPECT_EQ(result.outcome.text, c.message) << result.outcome.fullText();
        EXPECT_FALSE(result.outcome.detail.empty());
        EXPECT_EQ(test::folderState(office), before);
        EXPECT_EQ(outsideState(), outsideBefore);
    }
}

TEST(RefusedArchive, ArchiveWithoutDataSaysSo)
{
    test::ExchangeFolder office(1);
    const auto archive = office.dir() / "temp" / "photos-only.zip";
    test::writeZip(archive, {{"readme.txt", "x"}, {"folder/20240101.mdb", "ignored: not at the top"}});
    const auto result = exchange::importUploadArchive(office.run(), office.db(), archive, replaceAll);
    EXPECT_FALSE(result.outcome.failed);
    EXPECT_EQ(result.outcome.text, exchange::messages::kNothingFound);
    EXPECT_TRUE(fs::exists(office.dir() / "upload" / "images" / "readme.txt"));
}
