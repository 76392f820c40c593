// Restore, clear and backup through veltora-cli when the world is against
// them: hostile offered files, another program holding the database, a full
// disk and a read-only folder. Whatever fails, ccdata.mdb, ccdata.mdb.bk and
// the folder stay exactly as they were, and the message says what failed.
#include "base/AtomicFile.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Schema.h"
#include "model/SampleSurvey.h"
#include "shell/ProgramFolder.h"
#include "shell/WorkingDatabase.h"
#include "support/ChildProcess.h"
#include "support/RivalProcess.h"
#include "support/SmallDisk.h"
#include "support/TestFolder.h"

#include <csignal>
#include <fstream>
#include <functional>
#include <poll.h>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace veltora;
using test::runCli;
namespace fs = std::filesystem;

namespace {

// Returns the file's bytes, or the marker "(absent)", so a file that appears or disappears differs
// from its earlier state.
std::string bytesOrAbsent(const fs::path& file) { return fs::exists(file) ? test::bytesOf(file) : "(absent)"; }

// What a failed command must leave as it was.
struct FolderState {
    std::string database;
    std::string safetyCopy;
    std::set<std::string> names; // every file and folder below, relative

    // Records the exact bytes of both database files and the relative path of every entry found
    // recursively. Any added, removed or renamed file or temporary therefore shows up in names.
    static FolderState of(const fs::path& appDir)
    {
        FolderState state{bytesOrAbsent(appDir / "ccdata.mdb"), bytesOrAbsent(appDir / "ccdata.mdb.bk"), {}};
        for (const auto& entry : fs::recursive_directory_iterator(appDir))
            state.names.insert(fs::relative(entry.path(), appDir).string());
        return state;
    }
};

// The bytes are compared with EXPECT_TRUE rather than EXPECT_EQ, so a failure names the changed
// file instead of printing whole database contents.
void expectUnchanged(const FolderState& before, const fs::path& appDir, const std::string& what)
{
    const FolderState after = FolderState::of(appDir);
    EXPECT_TRUE(after.database == before.database) << what << ": ccdata.mdb changed";
    EXPECT_TRUE(after.safetyCopy == before.safetyCopy) << what << ": ccdata.mdb.bk changed";
    EXPECT_EQ(after.names, before.names) << what;
}

void addEnterprise(db::Database& db, const std::string& code, const std::string& name)
{
    db.prepare("INSERT INTO tz_qiye (qymc, qyzzjgdm) VALUES (?, ?)").bindAll(name, code).run();
}

std::int64_t count(db::Database& db, const std::string& table)
{
    // The table name is pasted into the SQL, so callers pass only fixed table names.
    auto stmt = db.prepare("SELECT COUNT(*) FROM " + table);
    stmt.step();
    return stmt.integer(0);
}

// Every schema object of a database file: type, name and its SQL.
std::vector<std::string> schemaOf(const fs::path& file)
{
    // Opening read-only keeps the schema read from changing the file. Ordering by name makes two
    // files' lists comparable, and ifnull keeps automatic indexes, whose sql is NULL, in the list.
    db::Database db(file, db::Database::Mode::ReadOnly);
    auto stmt = db.prepare("SELECT type || ' ' || name || ': ' || ifnull(sql, '') FROM sqlite_schema ORDER BY name");
    std::vector<std::string> objects;
    while (stmt.step())
        objects.push_back(stmt.text(0));
    return objects;
}

// A database of this program with one enterprise and one of its depots.
void writeSoundBackup(const fs::path& file)
{
    // Starting from the delivered blank database gives the backup exactly the program's schema
    // before any case spoils it.
    fs::copy_file(test::TestFolder::deliveredDir() / "doc" / "ccdata_blank.mdb", file);
    db::Database db(file);
    addEnterprise(db, "000000001", "企业甲");
    // The depot refers to enterprise 000000001, so a restored database holds one row in tz_qiye
    // and one in tz_kudian.
    db.exec("INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc) VALUES ('000000001', '01', '一号库区')");
}

// The sqlite3 shell on a database file, fed statements on its stdin: a
// program of another kind holding the database.
class SqliteShell {
public:
    // Forks the sqlite3 shell with its stdin on one pipe and both stdout and stderr on another, so
    // run sees errors as well as results. If a pipe cannot be made, pid_ stays -1 and no shell is
    // started.
    explicit SqliteShell(const fs::path& file)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            // The child closes every pipe end after dup2, so the shell sees end of input once the
            // parent closes in_.
            for (int fd : {in[0], in[1], out[0], out[1]})
                ::close(fd);
            execlp("sqlite3", "sqlite3", "-batch", file.c_str(), static_cast<char*>(nullptr));
            // This line is reached only if execlp fails. _exit ends the forked child without
            // running the test process's cleanup.
            _exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }

    // Closing in_ first gives the shell end of input so it exits and waitpid returns. out_ stays
    // open until then, so the shell never writes into a closed pipe.
    ~SqliteShell()
    {
        ::close(in_);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
        ::close(out_);
    }

    // Runs `sql` and waits until the shell has run it: what it printed (its
    // errors too), or "(no answer)".
    std::string run(const std::string& sql)
    {
        // SELECT 'ran' prints a marker after everything that sql printed. Reading until the output
        // ends in "ran\n" therefore means the shell has finished the statements.
        const std::string input = sql + "\nSELECT 'ran';\n";
        if (::write(in_, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
            return "(no answer)";
        std::string printed;
        pollfd answer{out_, POLLIN, 0};
        // For example, "BEGIN; SELECT count(*) FROM tz_qiye;" yields "1\nran\n", and run returns
        // "1\n".
        while (printed.size() < 4 || printed.compare(printed.size() - 4, 4, "ran\n") != 0) {
            char buffer[512];
            ssize_t n = 0;
            // Each read waits at most 10 seconds. A timeout, end of file or read error gives "(no
            // answer)".
            if (poll(&answer, 1, 10000) != 1 || (n = ::read(out_, buffer, sizeof buffer)) <= 0)
                return "(no answer)";
            printed.append(buffer, static_cast<std::size_t>(n));
        }
        return printed.substr(0, printed.size() - 4);
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
};

} // namespace

// Each case spoils a sound backup in one way and restores it over a folder holding a different
// enterprise. The restore must either rebuild exactly the blank schema with the backup's two rows,
// or refuse and leave the folder as it was.
TEST(MaintenanceCli, RestoreRebuildsHostileFilesOrRefusesThem)
{
    using Check = std::function<void(db::Database& restored)>;
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> craft; // spoils a sound backup
        std::string refusal;                             // empty: restored
        Check check;                                     // after a restore
    };
    const std::string notOurs = "数据恢复失败：所选文件不是本系统的数据库！";
    // Wraps a fixed SQL text in a craft that opens the offered file and executes the text on it.
    auto withSql = [](const char* sql) {
        return [sql](const fs::path& file) {
            db::Database db(file);
            db.exec(sql);
        };
    };
    // A trigger, a CHECK constraint, a dropped index and an index whose stored SQL no longer
    // matches its rows are all rebuilt away. A view in place of a table and a schema held only in
    // the WAL file are refused as not ours. Duplicate keys are refused with the table and key
    // named.
    const Case cases[] = {
        {"a trigger that deletes every depot",
         withSql("CREATE TRIGGER wipe AFTER INSERT ON tz_qiye BEGIN DELETE FROM tz_kudian; END"), "",
         [](db::Database& restored) {
             // The backup's trigger would delete every depot on this insert, so a depot that
             // survives shows the trigger was not restored.
             addEnterprise(restored, "000000002", "企业乙");
             EXPECT_EQ(count(restored, "tz_kudian"), 1) << "the depot outlives an insert";
         }},
        {"a view in place of a table",
         withSql("ALTER TABLE tz_kudian RENAME TO kudian_rows; CREATE VIEW tz_kudian AS SELECT * FROM kudian_rows"),
         notOurs, {}},
        {"a CHECK constraint",
         withSql("ALTER TABLE tz_qiye ADD COLUMN guard TEXT CHECK (qymc <> '企业乙')"), "",
         [](db::Database& restored) { addEnterprise(restored, "000000002", "企业乙"); }},
        {"a missing unique index", withSql("DROP INDEX tz_qiye_key"), "",
         [](db::Database& restored) {
             // A second enterprise with code 000000001 must be refused, so the restored schema has
             // its unique index back.
             EXPECT_THROW(addEnterprise(restored, "000000001", "企业丙"), db::Error) << "the key is unique again";
         }},
        {"an index that lists none of its table's rows",
         withSql("CREATE INDEX lying ON tz_qiye(qymc) WHERE 0; PRAGMA writable_schema=ON; "
                 "UPDATE sqlite_schema SET sql = replace(sql, ' WHERE 0', '') WHERE name = 'lying'"),
         "", [](db::Database&) {}},
        {"duplicate keys",
         withSql("DROP INDEX tz_qiye_key; INSERT INTO tz_qiye (qymc, qyzzjgdm) VALUES ('企业丙', '000000001')"),
         "数据恢复失败：所选文件的表tz_qiye中有重复的记录（qyzzjgdm＝000000001）。当前数据库未作改动！", {}},
        {"a schema only in the WAL file",
         [](const fs::path& file) {
             // The main file of a WAL database whose every change is still in
             // its -wal, copied while the writer is running.
             test::TempDir dir;
             // Only the main file and its -wal are copied. The main file alone holds none of the
             // tables, so what it shows without the WAL is not ours.
             db::Database live(dir.path() / "live.db", db::Database::Mode::ReadWriteCreate);
             // With autocheckpoint off, every change stays in live.db-wal, and the main file still
             // lacks all of them when copied.
             live.exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0");
             db::createSchema(live);
             addEnterprise(live, "000000001", "企业甲");
             fs::copy_file(dir.path() / "live.db", file, fs::copy_options::overwrite_existing);
             fs::copy_file(dir.path() / "live.db-wal", file.string() + "-wal");
         },
         notOurs, {}},
    };
    // The blank database's schema is the yardstick every restored file is compared against.
    const auto blankSchema = schemaOf(test::TestFolder::deliveredDir() / "doc" / "ccdata_blank.mdb");
    for (const Case& c : cases) {
        test::TestFolder folder;
        // The current database holds a different enterprise, so after a restore only the backup's
        // rows must be left. closeDb releases the test's connection before the CLI runs.
        addEnterprise(folder.db(), "000000009", "现有企业");
        folder.closeDb();
        test::TempDir offered;
        const fs::path file = offered.path() / "offered.bak";
        writeSoundBackup(file);
        c.craft(file);
        // The state is taken after crafting, so only what the CLI does is checked.
        const FolderState before = FolderState::of(folder.dir());

        auto run = runCli(folder.dir(), {"restore", file.string()});
        if (!c.refusal.empty()) {
            // A file that is not ours is damaged (6), duplicate keys conflict (2).
            EXPECT_EQ(run.status, c.refusal == notOurs ? 6 : 2) << c.name;
            EXPECT_NE(run.output.find(c.refusal), std::string::npos) << c.name << ": " << run.output;
            expectUnchanged(before, folder.dir(), c.name);
            continue;
        }
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.output;
        // Matching the blank schema exactly proves that no trigger, extra column or foreign index
        // was carried over.
        EXPECT_EQ(schemaOf(folder.databaseFile()), blankSchema) << c.name << ": nothing but our own schema";
        auto& restored = folder.db();
        EXPECT_EQ(count(restored, "tz_qiye"), 1) << c.name;
        EXPECT_EQ(count(restored, "tz_kudian"), 1) << c.name;
        c.check(restored);
    }
}

// A rival process keeps the database open, either idle or inside a write transaction. Restore and
// clear must both exit with status 3, say another program is using the database and change
// nothing. The rival must still be able to write afterwards.
TEST(MaintenanceCli, AnotherProgramHoldingTheDatabaseBlocksRestoreAndClear)
{
    using Hold = test::RivalProcess::Hold;
    struct Case {
        std::string command; // "restore" (from a sound backup) or "clear"
        Hold hold;
        const char* write; // what the rival writes afterwards
    };
    const Case cases[] = {
        {"restore", Hold::OpenConnection, "INSERT INTO tz_qiye (qymc, qyzzjgdm) VALUES ('企业乙', '000000002')"},
        {"restore", Hold::WriteTransaction,
         "INSERT INTO tz_qiye (qymc, qyzzjgdm) VALUES ('企业乙', '000000002'); COMMIT"},
        {"clear", Hold::OpenConnection, "INSERT INTO tz_qiye (qymc, qyzzjgdm) VALUES ('企业乙', '000000002')"},
        {"clear", Hold::WriteTransaction,
         "INSERT INTO tz_qiye (qymc, qyzzjgdm) VALUES ('企业乙', '000000002'); COMMIT"},
    };
    for (const Case& c : cases) {
        const std::string name = c.command + (c.hold == Hold::OpenConnection ? ", idle" : ", writing");
        test::TestFolder folder;
        addEnterprise(folder.db(), "000000001", "企业甲");
        folder.closeDb();
        test::TempDir offered;
        writeSoundBackup(offered.path() / "offered.bak");
        const std::vector<std::string> arguments =
            c.command == "restore" ? std::vector<std::string>{"restore", (offered.path() / "offered.bak").string()}
                                   : std::vector<std::string>{"clear", "--yes"};
        {
            // The rival lives only in this block, so its final write is finished before the test's
            // own connection counts rows.
            test::RivalProcess rival(folder.databaseFile(), c.hold);
            ASSERT_TRUE(rival.holding()) << name;
            const FolderState before = FolderState::of(folder.dir());

            auto run = runCli(folder.dir(), arguments);
            EXPECT_EQ(run.status, 3) << name;
            EXPECT_NE(run.output.find("失败：数据库正被其他程序使用，请先关闭其他程序。当前数据库未作改动！"),
                      std::string::npos)
                << name << ": " << run.output;
            expectUnchanged(before, folder.dir(), name);
            EXPECT_TRUE(rival.run(c.write)) << name << ": the rival still writes";
        }
        // Two enterprises show that the rival's write reached the ccdata.mdb that restore or clear
        // left alone. The upload/images folder must survive as well.
        EXPECT_EQ(count(folder.db(), "tz_qiye"), 2) << name;
        EXPECT_TRUE(fs::exists(folder.dir() / "upload" / "images")) << name;
    }
}

// The same refusal as with the rival, but here the sqlite3 shell holds a reading or a writing
// transaction, once in WAL journal mode. The message must name restore or clear, and the shell
// must still be able to commit afterwards.
TEST(MaintenanceCli, TheSqliteShellInATransactionBlocksRestoreAndClear)
{
    struct Case {
        const char* name;
        const char* prepare; // run before the state is taken
        const char* hold;    // the open transaction
        std::int64_t enterprisesAfter;
    };
    // enterprisesAfter is 1 after a read and 2 once the held insert is committed.
    const Case holds[] = {
        {"reading", "", "BEGIN; SELECT count(*) FROM tz_qiye;", 1},
        {"writing", "", "BEGIN; INSERT INTO tz_qiye (qymc, qyzzjgdm) VALUES ('企业乙', '000000002');", 2},
        {"reading in WAL mode", "PRAGMA journal_mode=WAL;", "BEGIN; SELECT count(*) FROM tz_qiye;", 1},
    };
    test::TempDir offered;
    writeSoundBackup(offered.path() / "offered.bak");
    const std::string commands[] = {"restore", "clear"};
    for (const std::string& command : commands) {
        for (const Case& c : holds) {
            const std::string name = command + ", " + c.name;
            test::TestFolder folder;
            addEnterprise(folder.db(), "000000001", "企业甲");
            folder.closeDb();
            const std::vector<std::string> arguments =
                command == "restore" ? std::vector<std::string>{"restore", (offered.path() / "offered.bak").string()}
                                     : std::vector<std::string>{"clear", "--yes"};
            {
                SqliteShell shell(folder.databaseFile());
                // prepare runs before the state is taken, so the files that WAL mode adds beside
                // ccdata.mdb are part of the state that must not change. An empty prepare runs
                // only the marker.
                shell.run(c.prepare);
                // Waiting for the shell's answer makes sure the transaction is open before the CLI
                // starts. A SELECT hold prints the count 1, and an insert prints nothing.
                ASSERT_EQ(shell.run(c.hold), std::string(c.hold).find("SELECT") != std::string::npos ? "1\n" : "")
                    << name;
                const FolderState before = FolderState::of(folder.dir());

                auto run = runCli(folder.dir(), arguments);
                EXPECT_EQ(run.status, 3) << name << ": " << run.output;
                const std::string operation = command == "restore" ? "数据恢复" : "数据清空";
                EXPECT_NE(run.output.find(operation + "失败：数据库正被其他程序使用，请先关闭其他程序。当前数据库未作改动！"),
                          std::string::npos)
                    << name << ": " << run.output;
                expectUnchanged(before, folder.dir(), name);
                // COMMIT printing nothing shows that the shell's transaction survived the CLI's
                // attempt.
                EXPECT_EQ(shell.run("COMMIT;"), "") << name << ": the shell's transaction ends as it would have";
            }
            EXPECT_EQ(count(folder.db(), "tz_qiye"), c.enterprisesAfter) << name << ": written to ccdata.mdb itself";
            EXPECT_TRUE(fs::exists(folder.dir() / "upload" / "images")) << name;
        }
    }
}

// Restore, clear and backup run on a small disk that is full, has room only for a new database, or
// is read-only. Each must exit with status 4 for lack of space or 5 for the read-only folder. It
// must leave the program folder and the target folder as they were, and check must still pass
// afterwards.
TEST(MaintenanceCli, FullDiskOrReadOnlyFolderChangesNothing)
{
    // FullBeforeTheNewDatabase leaves no room at all. RoomOnlyForTheNewDatabase leaves enough to
    // build a database but not the safety copy. The backup command is tried only on the full disk.
    enum class World { FullBeforeTheNewDatabase, RoomOnlyForTheNewDatabase, ReadOnly };
    struct Case {
        std::vector<std::string> command; // OFFERED and TARGET stand for the offered file and the backup target
        World world;
        const char* message;
    };
    const Case cases[] = {
        {{"restore", "OFFERED"}, World::FullBeforeTheNewDatabase,
         "数据恢复失败：磁盘空间不足，无法生成新的数据库文件。当前数据库未作改动！"},
        {{"restore", "OFFERED"}, World::RoomOnlyForTheNewDatabase,
         "数据恢复失败：磁盘空间不足，无法制作安全副本ccdata.mdb.bk。当前数据库未作改动！"},
        {{"restore", "OFFERED"}, World::ReadOnly,
         "数据恢复失败：文件夹不能写入（只读或没有权限），无法生成新的数据库文件。当前数据库未作改动！"},
        {{"clear", "--yes"}, World::FullBeforeTheNewDatabase,
         "数据清空失败：磁盘空间不足，无法生成新的数据库文件。当前数据库未作改动！"},
        {{"clear", "--yes"}, World::RoomOnlyForTheNewDatabase,
         "数据清空失败：磁盘空间不足，无法制作安全副本ccdata.mdb.bk。当前数据库未作改动！"},
        {{"clear", "--yes"}, World::ReadOnly,
         "数据清空失败：文件夹不能写入（只读或没有权限），无法生成新的数据库文件。当前数据库未作改动！"},
        {{"backup", "TARGET"}, World::FullBeforeTheNewDatabase, "数据备份失败：磁盘空间不足，无法写入备份文件。"},
    };
    const fs::path blank = test::TestFolder::deliveredDir() / "doc" / "ccdata_blank.mdb";
    test::TempDir offered;
    writeSoundBackup(offered.path() / "offered.bak");
    // Room for a database rebuilt from the offered file or the blank one, but
    // not for a copy of the much larger working database.
    const std::size_t roomForTheNewDatabase =
        2 * std::max(fs::file_size(blank), fs::file_size(offered.path() / "offered.bak")) + 256 * 1024;

    for (const Case& c : cases) {
        // Each case gets a fresh 64 MiB disk, so filling it or making it read-only never carries
        // over to the next case.
        test::SmallDisk disk(64 * 1024 * 1024);
        VELTORA_REQUIRE_SMALL_DISK(disk);
        const fs::path app = disk.path() / "app";
        const fs::path out = disk.path() / "out";
        shell::initialiseAppDir(app, test::TestFolder::deliveredDir());
        fs::create_directories(out);
        {
            db::Database db = shell::openWorkingDatabase(app);
            db.exec("BEGIN");
            // 3000 enterprises with 600-character names are inserted in a single transaction to
            // make ccdata.mdb large.
            for (int i = 0; i < 3000; ++i)
                addEnterprise(db, std::to_string(100000000 + i), "企业" + std::string(600, 'x'));
            db.exec("COMMIT");
        }
        // For example, if the larger of blank and offered is 200 KiB, the room is 2 × 200 + 256 =
        // 656 KiB. ccdata.mdb must then exceed 1312 KiB, so a copy of it into ccdata.mdb.bk cannot
        // fit.
        ASSERT_GT(fs::file_size(app / "ccdata.mdb"), 2 * roomForTheNewDatabase);
        // An existing ccdata.mdb.bk is part of the snapshot, so a failed command must not touch it
        // either.
        fs::copy_file(blank, app / "ccdata.mdb.bk"); // the safety copy of an earlier restore
        // A file under upload/images lets the snapshot catch any change to that folder.
        std::ofstream(app / "upload" / "images" / "a.jpg") << "jpeg";
        const FolderState before = FolderState::of(app);
        // The snapshot of out lets the backup case prove that no temporary remains beside
        // copy.bak.
        const FolderState targetFolderBefore = FolderState::of(out);

        // The disk is spoiled only after the working database and both snapshots are in place.
        switch (c.world) {
        case World::FullBeforeTheNewDatabase:
            disk.fill();
            break;
        case World::RoomOnlyForTheNewDatabase:
            disk.fill(roomForTheNewDatabase);
            break;
        case World::ReadOnly:
            disk.makeReadOnly();
            break;
        }
        // OFFERED and TARGET are replaced by real paths, and every other word passes through
        // unchanged.
        std::vector<std::string> arguments = c.command;
        for (auto& word : arguments) {
            if (word == "OFFERED")
                word = (offered.path() / "offered.bak").string();
            if (word == "TARGET")
                word = (out / "copy.bak").string();
        }
        // The enum's value gives the case name, e.g. "restore / world 1" for
        // RoomOnlyForTheNewDatabase.
        const std::string name = c.command.front() + " / world " + std::to_string(static_cast<int>(c.world));

        auto run = runCli(app, arguments);
        EXPECT_EQ(run.status, c.world == World::ReadOnly ? 5 : 4) << name;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << name << ": " << run.output;
        expectUnchanged(before, app, name);
        EXPECT_EQ(FolderState::of(out).names, targetFolderBefore.names) << name << ": nothing left beside the target";

        // check runs on the still-spoiled disk and must print exactly "ok", so the failed command
        // left a usable database.
        auto check = runCli(app, {"check"});
        EXPECT_EQ(check.status, 0) << name << ": " << check.output;
        EXPECT_EQ(check.output, "ok\n") << name;
    }
}

// A backup killed with SIGKILL while writing must leave exactly one hidden temporary beside its
// target. The next start of the CLI removes it, whether the target is the program folder or a
// folder elsewhere.
TEST(MaintenanceCli, AKilledBackupLeavesOnlyAHiddenFileThatTheNextStartRemoves)
{
    for (const bool inProgramFolder : {true, false}) {
        const std::string name = inProgramFolder ? "into the program folder" : "into a folder elsewhere";
        test::TestFolder folder;
        addEnterprise(folder.db(), "000000001", "企业甲");
        folder.closeDb();
        test::TempDir elsewhere;
        const fs::path targetFolder = inProgramFolder ? folder.dir() : elsewhere.path();
        std::ofstream(targetFolder / "keep.bak") << "kept"; // what the next start must leave
        const FolderState before = FolderState::of(folder.dir());
        const FolderState targetBefore = FolderState::of(targetFolder);
        // A rival writing under an exclusive lock keeps the backup waiting for its
        // first read, so it can be killed while its file is being written.
        test::RivalProcess rival(folder.databaseFile(), test::RivalProcess::Hold::OpenConnection);
        ASSERT_TRUE(rival.holding());
        ASSERT_TRUE(rival.run("BEGIN EXCLUSIVE"));

        const fs::path target = targetFolder / "copy.bak";
        const pid_t pid = test::startCli(folder.dir(), {"backup", target.string()});
        ASSERT_GT(pid, 0);
        // Collects the names in the target folder that were not there before: the backup's
        // temporary, once it exists.
        auto temporaries = [&] {
            std::set<std::string> names;
            for (const auto& entry : fs::directory_iterator(targetFolder))
                if (!targetBefore.names.count(entry.path().filename().string()))
                    names.insert(entry.path().filename().string());
            return names;
        };
        // Polls every 10 ms, up to 500 times (about 5 seconds), until the temporary appears.
        for (int i = 0; i < 500 && temporaries().empty(); ++i)
            usleep(10 * 1000);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Rolling back frees the database, so the later check can open it.
        ASSERT_TRUE(rival.run("ROLLBACK"));

        const auto left = temporaries();
        ASSERT_EQ(left.size(), 1u) << name << ": the backup was killed while writing";
        EXPECT_EQ(left.begin()->front(), '.') << name << ": " << *left.begin() << " is hidden, not taken for a backup";
        EXPECT_FALSE(fs::exists(target)) << name;

        // A writer of this process, alive while the next start runs, keeps its
        // temporary; outside the program folder, a hidden file that looks like
        // a temporary but was noted by no writer of this program folder stays.
        AtomicFile living(targetFolder / "living.csv");
        living.write("in progress");
        if (!inProgramFolder)
            std::ofstream(targetFolder / ".other.zip.AbCdEf.veltora-tmp") << "not ours";

        // check acts as the next start. It must remove the killed run's hidden file, yet keep
        // living's temporary and, outside the program folder, the foreign hidden file.
        EXPECT_EQ(runCli(folder.dir(), {"check"}).status, 0) << name;
        EXPECT_EQ(FolderState::of(targetFolder).names.count(left.begin()->c_str()), 0u)
            << name << ": the next start removes what the killed run left";
        EXPECT_TRUE(fs::exists(living.temporaryPath())) << name;
        // Lists what the program folder gained, apart from living's own temporary. Inside the
        // program folder nothing else may appear. Elsewhere, exactly one note under temp/ starting
        // with outside-temporary. is expected.
        std::vector<std::string> added;
        for (const auto& file : FolderState::of(folder.dir()).names)
            if (!before.names.count(file) && file != living.temporaryPath().filename())
                added.push_back(file);
        EXPECT_EQ(added.size(), inProgramFolder ? 0u : 1u) << name << ": only the living writer's note is added";
        for (const auto& file : added)
            EXPECT_EQ(file.rfind("temp/outside-temporary.", 0), 0u) << name << ": " << file;
        EXPECT_EQ(test::bytesOf(targetFolder / "keep.bak"), "kept") << name;
        if (!inProgramFolder) {
            EXPECT_TRUE(fs::exists(targetFolder / ".other.zip.AbCdEf.veltora-tmp")) << name;
        }
    }
}

// A restore killed (kill -9) while it writes the new database leaves
// ccdata.mdb byte for byte as it was and no safety copy; the next start
// removes the half-written file.
TEST(MaintenanceCli, ARestoreKilledWhileCopyingLeavesTheDatabase)
{
    test::TestFolder source;
    // A small sample survey still makes a backup large enough that the copy can be caught past 1
    // MiB before it ends.
    model::generateSampleSurvey(source.db(), model::SampleScale::Small, 1);
    test::TempDir offered;
    const fs::path backup = offered.path() / "sample.bak";
    source.db().backupTo(backup);

    test::TestFolder folder;
    addEnterprise(folder.db(), "000000001", "企业甲");
    folder.closeDb();
    const FolderState before = FolderState::of(folder.dir());

    const pid_t pid = test::startCli(folder.dir(), {"restore", backup.string()});
    ASSERT_GT(pid, 0);
    // The new database grows as a hidden temporary beside ccdata.mdb.
    auto copying = [&] {
        // The error_code overload of file_size keeps a file that vanishes between listing and
        // sizing from throwing. The lambda is true once a new hidden entry exceeds 1 MiB (1u << 20
        // bytes).
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder.dir()))
            if (!before.names.count(entry.path().filename().string()) && entry.path().filename().string().front() == '.' &&
                fs::file_size(entry.path(), ec) > (1u << 20))
                return true;
        return false;
    };
    bool caught = false;
    // Polls every 0.5 ms for up to 20000 tries, about 10 seconds plus the time each listing takes.
    for (int i = 0; i < 20000 && !(caught = copying()); ++i)
        usleep(500);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(caught) << "the restore was not seen writing its new database";
    // WIFSIGNALED confirms that the kill ended the restore rather than a normal exit. Otherwise
    // nothing would be proven about an interrupted copy.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the restore ended before it was killed";

    const FolderState after = FolderState::of(folder.dir());
    EXPECT_TRUE(after.database == before.database) << "ccdata.mdb changed";
    // The folder had no safety copy before, and the killed restore must not leave one.
    EXPECT_EQ(after.safetyCopy, "(absent)");
    // check acts as the next start and must remove the half-written file. After that the folder
    // must match the state taken before the restore.
    EXPECT_EQ(runCli(folder.dir(), {"check"}).status, 0);
    expectUnchanged(before, folder.dir(), "after the next start");
}
