// The command line when the world is against it: another program holding the
// database, a read-only program folder, a missing file, an output path that
// cannot be a file, a full disk and a damaged database. Each gives its message in the system's words on stderr,
// the technical reason on the line after it, its documented exit status, and
// leaves the database exactly as it was.
#include "support/CliRun.h"
#include "db/Database.h"
#include "shell/ProgramFolder.h"
#include "support/RivalProcess.h"
#include "support/SmallDisk.h"
#include "support/TestFolder.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>

using namespace veltora;
namespace fs = std::filesystem;

namespace {

// Where a case runs: a program folder, and whatever holds the world in its
// state until the run is over.
struct World {
    fs::path appDir;
    std::unique_ptr<test::TestFolder> folder;
    std::unique_ptr<test::SmallDisk> disk;
    std::unique_ptr<test::RivalProcess> rival;
};

World onDisk(std::size_t bytes = 4u << 20)
{
    World world;
    world.disk = std::make_unique<test::SmallDisk>(bytes);
    if (world.disk->mounted()) {
        world.appDir = world.disk->path() / "app";
        shell::initialiseAppDir(world.appDir, test::TestFolder::deliveredDir());
    }
    return world;
}

World inTemporaryFolder()
{
    World world;
    world.folder = std::make_unique<test::TestFolder>();
    world.appDir = world.folder->dir();
    return world;
}

} // namespace

TEST(CliFaults, MessageStatusAndUnchangedDatabase)
{
    test::TempDir elsewhere;
    struct Case {
        const char* what;
        std::function<World()> make;    // the world before the run
        std::function<void(World&)> turn; // what goes wrong, after the state is taken
        std::vector<std::string> command;
        int status;
        std::string message;
    };
    const std::vector<std::string> writeScope = {"scope", "set", "national"};
    const std::vector<Case> cases = {
        {"another program is writing", inTemporaryFolder,
         [](World& w) {
             w.rival = std::make_unique<test::RivalProcess>(w.appDir / "ccdata.mdb",
                                                            test::RivalProcess::Hold::WriteTransaction);
             ASSERT_TRUE(w.rival->holding());
         },
         writeScope, 3, "veltora-cli: 数据库正被其他程序使用，请稍后再试。\n  database is locked"},
        {"a read-only program folder", [] { return onDisk(); }, [](World& w) { w.disk->makeReadOnly(); }, writeScope, 5,
         "veltora-cli: 数据库不能写入（只读或没有权限），未作任何改动。\n  attempt to write a readonly database"},
        {"a missing file", inTemporaryFolder, [](World&) {},
         {"restore", (elsewhere.path() / "missing.bak").string()}, 1, "找不到"},
        {"an output path that is a folder", inTemporaryFolder, [](World&) {},
         {"report", "codes", "--scope", "national", "--csv", elsewhere.path().string()}, 1,
         "veltora-cli: “" + elsewhere.path().string() + "”是文件夹，不是普通文件，不能写入。\n  "},
        {"an output name too long", inTemporaryFolder, [](World&) {},
         {"quality", "--scope", "national", "--csv", (elsewhere.path() / std::string(300, 'q')).string()}, 1,
         "的名称太长，不能读写。\n  "},
        {"a full disk", [] { return onDisk(); }, [](World& w) { w.disk->fill(); }, writeScope, 4,
         "veltora-cli: 磁盘已满，未作任何改动。\n  "},
        {"a damaged database", inTemporaryFolder,
         [](World& w) {
             std::fstream file(w.appDir / "ccdata.mdb", std::ios::in | std::ios::out | std::ios::binary);
             file.write("not a database, a shopping list", 31);
         },
         writeScope, 6, "veltora-cli: 数据库文件已损坏。\n  file is not a database"},
    };
    bool skipped = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World world = c.make();
        if (world.appDir.empty()) {
            skipped = true;
            continue;
        }
        c.turn(world);
        const std::string before = test::bytesOf(world.appDir / "ccdata.mdb");

        auto command = c.command;
        command.insert(command.begin(), {"--dir", world.appDir.string()});
        const auto run = test::runInProcess(command);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");

        world.rival.reset();
        EXPECT_TRUE(test::bytesOf(world.appDir / "ccdata.mdb") == before) << "the database changed";
    }
    if (skipped)
        GTEST_SKIP() << "the full-disk and read-only cases need a tmpfs, which cannot be mounted here (needs root)";
}

// Every command that reads or writes the survey meets another program
// writing, a full disk and a read-only disk with the exit status of that
// fault's kind and its message, whatever the command; the database stays as
// it was. The program folder holds the small sample; what a command writes
// goes into a folder of it, on the same disk.
TEST(CliFaults, EveryCommandEndsWithTheStatusOfItsFault)
{
    test::TempDir elsewhere;
    const fs::path sender = elsewhere.path() / "sender";
    const fs::path archive = elsewhere.path() / "upload.zip";
    ASSERT_EQ(test::runInProcess({"--dir", sender.string(), "sample", "--scale", "small"}).status, 0);
    ASSERT_EQ(test::runInProcess({"--dir", sender.string(), "export", "--out", archive.string()}).status, 0);
    std::string enterprise;
    {
        db::Database db(sender / "ccdata.mdb", db::Database::Mode::ReadOnly);
        auto first = db.prepare("SELECT qyzzjgdm FROM tz_qiye ORDER BY qyzzjgdm LIMIT 1");
        ASSERT_TRUE(first.step());
        enterprise = first.text(0);
    }
    // The sample's database in a program folder of the world.
    auto withSample = [&](World world) {
        if (!world.appDir.empty()) {
            fs::copy_file(sender / "ccdata.mdb", world.appDir / "ccdata.mdb", fs::copy_options::overwrite_existing);
            fs::create_directories(world.appDir / "out");
        }
        return world;
    };
    struct Fault {
        const char* what;
        std::function<World()> make;
        std::function<void(World&)> turn;
        int status;
        std::string message;
        std::set<std::string> commands = {}; // the commands it concerns; all when empty
    };
    const std::vector<Fault> faults = {
        // Writing its changes out, the other program holds the file alone: it
        // can be neither read nor written.
        {"another program is writing", [&] { return withSample(inTemporaryFolder()); },
         [](World& w) {
             w.rival = std::make_unique<test::RivalProcess>(w.appDir / "ccdata.mdb",
                                                            test::RivalProcess::Hold::OpenConnection);
             ASSERT_TRUE(w.rival->holding());
             ASSERT_TRUE(w.rival->run("BEGIN EXCLUSIVE"));
         },
         3, "数据库正被其他程序使用"},
        // In the middle of its writing the other program still lets others
        // read; an import, which writes, is held up as `scope set` is.
        {"another program is in the middle of writing", [&] { return withSample(inTemporaryFolder()); },
         [](World& w) {
             w.rival = std::make_unique<test::RivalProcess>(w.appDir / "ccdata.mdb",
                                                            test::RivalProcess::Hold::WriteTransaction);
             ASSERT_TRUE(w.rival->holding());
         },
         3, "数据库正被其他程序使用", {"import"}},
        {"a full disk", [&] { return withSample(onDisk(32u << 20)); }, [](World& w) { w.disk->fill(); }, 4,
         "磁盘"},
        {"a read-only disk", [&] { return withSample(onDisk(32u << 20)); }, [](World& w) { w.disk->makeReadOnly(); },
         5, "不能写入"},
    };
    struct Command {
        const char* name;
        std::function<std::vector<std::string>(const fs::path& out)> words;
    };
    const std::vector<Command> commands = {
        {"import", [&](const fs::path&) { return std::vector<std::string>{"import", archive.string()}; }},
        {"export", [](const fs::path& out) { return std::vector<std::string>{"export", "--out", (out / "up.zip").string()}; }},
        {"report all",
         [](const fs::path& out) {
             return std::vector<std::string>{"report", "all", "--scope", "national", "--xlsx-dir", (out / "all").string()};
         }},
        {"quality",
         [](const fs::path& out) {
             return std::vector<std::string>{"quality", "--scope", "national", "--csv", (out / "q.csv").string()};
         }},
        {"labels",
         [&](const fs::path& out) {
             return std::vector<std::string>{"labels", enterprise, "--out", (out / "l.xlsx").string()};
         }},
        {"workbook",
         [&](const fs::path& out) {
             return std::vector<std::string>{"workbook", enterprise, "--out", (out / "w.xlsx").string()};
         }},
    };
    bool skipped = false;
    for (const auto& fault : faults) {
        for (const auto& command : commands) {
            if (!fault.commands.empty() && !fault.commands.count(command.name))
                continue;
            SCOPED_TRACE(std::string(fault.what) + ": " + command.name);
            World world = fault.make();
            if (world.appDir.empty()) {
                skipped = true;
                continue;
            }
            fault.turn(world);
            const std::string before = test::bytesOf(world.appDir / "ccdata.mdb");

            auto words = command.words(world.appDir / "out");
            words.insert(words.begin(), {"--dir", world.appDir.string()});
            const auto run = test::runInProcess(words);
            EXPECT_EQ(run.status, fault.status) << run.out << run.err;
            EXPECT_NE(run.err.find(fault.message), std::string::npos) << run.err;

            world.rival.reset();
            EXPECT_TRUE(test::bytesOf(world.appDir / "ccdata.mdb") == before) << "the database changed";
        }
    }
    if (skipped)
        GTEST_SKIP() << "the full-disk and read-only cases need a tmpfs, which cannot be mounted here (needs root)";
}
