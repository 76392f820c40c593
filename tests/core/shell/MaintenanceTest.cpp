/*
 * Tests backup, restore and clear of the open database in a program folder. Each test gets a fresh
 * TestFolder and its open connection, adds rows to tz_qiye with addEnterprise, calls one
 * maintenance function, and then checks the rows. It checks them either through the same
 * connection (enterprises) or by opening a file read-only (enterprisesIn), and it also checks
 * which file names the folder holds. A successful restore or clear leaves the previous database as
 * ccdata.mdb.bk in the program folder. The failure tests check that no safety copy appears and
 * that the data, the photos and the connection are left as they were.
 */
#include "base/Failure.h"
#include "db/Database.h"
#include "shell/Maintenance.h"
#include "support/TestFolder.h"

#include <fstream>
#include <set>
#include <gtest/gtest.h>

using namespace veltora;
using namespace veltora::shell;
namespace fs = std::filesystem;

namespace {

// The second column gets the first 9 bytes of the name. Each name used here is three Chinese
// characters of 3 UTF-8 bytes each, so "企业甲" is 9 bytes and the whole name is stored.
void addEnterprise(db::Database& db, const std::string& name)
{
    db.prepare("INSERT INTO tz_qiye (qymc, qyzzjgdm) VALUES (?, ?)").bindAll(name, name.substr(0, 9)).run();
}

std::vector<std::string> enterprises(db::Database& db)
{
    std::vector<std::string> names;
    auto stmt = db.prepare("SELECT qymc FROM tz_qiye ORDER BY qymc");
    while (stmt.step())
        names.push_back(stmt.text(0));
    return names;
}

// Opens the file read-only, so reading a backup or safety copy cannot change it. The connection
// closes when db goes out of scope at the return.
std::vector<std::string> enterprisesIn(const fs::path& file)
{
    db::Database db(file, db::Database::Mode::ReadOnly);
    return enterprises(db);
}

using Names = std::vector<std::string>;

// Lists only the top level of the folder, without recursing. That is enough to show that a backup
// adds exactly one file beside the working files.
std::set<std::string> namesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST(Maintenance, DefaultBackupNameCarriesTheFullDateAndTime)
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 3;
    t.tm_isdst = -1;
    // mktime reads the fields as local time, and tm_isdst -1 leaves daylight saving to the
    // library. The expected name therefore holds only if the name is formatted in local time.
    // tm_mon 0 is January, and single digits come out padded to two places, giving 090703.
    auto when = std::chrono::system_clock::from_time_t(std::mktime(&t));
    EXPECT_EQ(defaultBackupName(when), "备份-2026-01-05-090703.bak");
}

TEST(Maintenance, BackupCopiesTheOpenDatabaseAndRestoreBringsItBack)
{
    test::TestFolder folder;
    auto& db = folder.db();
    addEnterprise(db, "企业甲");
    const fs::path backup = folder.dir() / "备份-1.bak";
    // The snapshot is taken before the backup, so the later comparison isolates the one new file.
    const auto before = namesIn(folder.dir());
    backupDatabase(db, backup);
    EXPECT_EQ(enterprisesIn(backup), Names{"企业甲"});
    auto after = before;
    after.insert(backup.filename().string());
    EXPECT_EQ(namesIn(folder.dir()), after) << "the backup file and nothing else";

    // A second row is added after the backup. The restore can then be seen dropping it, and the
    // safety copy can be seen keeping it.
    addEnterprise(db, "企业乙");
    restoreDatabase(db, folder.dir(), backup);
    EXPECT_EQ(enterprises(db), Names{"企业甲"}) << "the same connection object reads the restored file";
    // The safety copy holds the data as it was just before the restore. 企业乙 sorts first because
    // its UTF-8 bytes (E4 B9 99) are lower than those of 企业甲 (E7 94 B2).
    EXPECT_EQ(enterprisesIn(folder.dir() / "ccdata.mdb.bk"), (Names{"企业乙", "企业甲"}));

    // Restoring from the safety copy itself brings back what it held.
    restoreDatabase(db, folder.dir(), folder.dir() / "ccdata.mdb.bk");
    EXPECT_EQ(enterprises(db), (Names{"企业乙", "企业甲"}));
}

TEST(Maintenance, BackupFailureLeavesTheTargetAlone)
{
    test::TestFolder folder;
    // The parent folder does not exist, so the backup fails, and the missing folder is not created
    // along the way.
    EXPECT_THROW(backupDatabase(folder.db(), folder.dir() / "missing" / "x.bak"), Failure);
    EXPECT_FALSE(fs::exists(folder.dir() / "missing"));
    try {
        // The target is the working database file itself, so the backup must refuse rather than
        // copy.
        backupDatabase(folder.db(), folder.databaseFile());
        ADD_FAILURE() << "backed up over the working database";
    } catch (const Failure& e) {
        EXPECT_EQ(e.kind(), FailureKind::Refused);
    }
}

TEST(Maintenance, RestoreRefusesWhatIsNotOurDatabase)
{
    test::TestFolder folder;
    auto& db = folder.db();
    addEnterprise(db, "企业甲");
    test::TempDir tmp;
    // These are four files that exist but are not the program's database: plain text, a foreign
    // SQLite file, an empty file and a directory. A fifth name, absent.bak, is never created.
    std::ofstream(tmp.path() / "notes.bak") << "just some text, not a database at all";
    {
        db::Database other(tmp.path() / "other.db", db::Database::Mode::ReadWriteCreate);
        other.exec("CREATE TABLE t (x)");
    }
    std::ofstream(tmp.path() / "empty.bak").close();
    fs::create_directories(tmp.path() / "folder.bak");

    struct Case {
        const char* name;
        FailureKind kind;
        const char* message;
    };
    const std::string notOurs = "数据恢复失败：所选文件不是本系统的数据库！";
    // Readable inputs that are not ours fail as Corrupt with one shared message. A missing file
    // fails as Refused with a message saying the current database was not changed.
    for (const Case& c : {Case{"notes.bak", FailureKind::Corrupt, notOurs.c_str()},
                          Case{"other.db", FailureKind::Corrupt, notOurs.c_str()},
                          Case{"empty.bak", FailureKind::Corrupt, notOurs.c_str()},
                          Case{"folder.bak", FailureKind::Corrupt, notOurs.c_str()},
                          Case{"absent.bak", FailureKind::Refused, "数据恢复失败：找不到文件或文件夹，无法读取所选文件。"
                                                                    "当前数据库未作改动！"}}) {
        try {
            restoreDatabase(db, folder.dir(), tmp.path() / c.name);
            ADD_FAILURE() << c.name << " was restored";
        } catch (const Failure& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name;
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
        // These checks run for each case, so any single attempt that touched the data or left a
        // safety copy behind would fail here.
        EXPECT_EQ(enterprises(db), Names{"企业甲"}) << c.name;
        EXPECT_FALSE(fs::exists(folder.dir() / "ccdata.mdb.bk")) << c.name;
    }
}

TEST(Maintenance, ClearPutsTheBlankDatabaseInPlaceAndDeletesPhotos)
{
    test::TestFolder folder;
    auto& db = folder.db();
    addEnterprise(db, "企业甲");
    // The photo sits two directory levels below upload/images. Clearing must remove the whole
    // images tree, not just its files.
    const fs::path photos = folder.dir() / "upload" / "images" / "123456789" / "001";
    fs::create_directories(photos);
    std::ofstream(photos / "a.jpg") << "jpeg";

    // clearDatabase returns true when the clear succeeded.
    EXPECT_TRUE(clearDatabase(db, folder.dir()));
    EXPECT_TRUE(enterprises(db).empty());
    EXPECT_EQ(enterprisesIn(folder.dir() / "ccdata.mdb.bk"), Names{"企业甲"});
    EXPECT_FALSE(fs::exists(folder.dir() / "upload" / "images"));
    // The blank template is still in doc after the clear, so a later clear can use it again.
    EXPECT_TRUE(fs::exists(folder.dir() / "doc" / "ccdata_blank.mdb"));
}

TEST(Maintenance, FailedClearKeepsTheDatabase)
{
    test::TestFolder folder;
    auto& db = folder.db();
    addEnterprise(db, "企业甲");
    // Without the blank template the clear has nothing to put in place. It must then fail before
    // changing the data, deleting the photos or writing a safety copy.
    fs::remove(folder.dir() / "doc" / "ccdata_blank.mdb");
    try {
        clearDatabase(db, folder.dir());
        ADD_FAILURE() << "cleared without a blank database";
    } catch (const Failure& e) {
        EXPECT_EQ(e.kind(), FailureKind::Refused);
        EXPECT_EQ(std::string(e.what()),
                  "数据清空失败：找不到文件或文件夹，无法读取空数据库doc/ccdata_blank.mdb。当前数据库未作改动！");
    }
    EXPECT_EQ(enterprises(db), Names{"企业甲"}) << "the connection is open again on the old data";
    EXPECT_TRUE(fs::exists(folder.dir() / "upload" / "images"));
    EXPECT_FALSE(fs::exists(folder.dir() / "ccdata.mdb.bk"));
}
