// The command line when the world is against it: another program holding the
// database, a read-only program folder, a missing file, an output path that
// cannot be a file, a full disk and a damaged database. Each gives its message in the system's words on stderr,
// the technical reason on the line after it, its documented exit status, and
// leaves the database exactly as it was.
#include "CliRun.h"
#include "shell/ProgramFolder.h"
#include "support/RivalProcess.h"
#include "support/SmallDisk.h"
#include "support/TestFolder.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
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

World onDisk()
{
    World world;
    world.disk = std::make_unique<test::SmallDisk>(4u << 20);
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
        {"a read-only program folder", onDisk, [](World& w) { w.disk->makeReadOnly(); }, writeScope, 5,
         "veltora-cli: 数据库不能写入（只读或没有权限），未作任何改动。\n  attempt to write a readonly database"},
        {"a missing file", inTemporaryFolder, [](World&) {},
         {"restore", (elsewhere.path() / "missing.bak").string()}, 1, "找不到"},
        {"an output path that is a folder", inTemporaryFolder, [](World&) {},
         {"report", "codes", "--scope", "national", "--csv", elsewhere.path().string()}, 1,
         "veltora-cli: “" + elsewhere.path().string() + "”是文件夹，不是普通文件，不能写入。\n  "},
        {"an output name too long", inTemporaryFolder, [](World&) {},
         {"quality", "--scope", "national", "--csv", (elsewhere.path() / std::string(300, 'q')).string()}, 1,
         "的名称太长，不能读写。\n  "},
        {"a full disk", onDisk, [](World& w) { w.disk->fill(); }, writeScope, 4,
         "veltora-cli: 磁盘已满，未作任何改动。\n  "},
        {"a damaged database", inTemporaryFolder,
         [](World& w) {
             std::fstream file(w.appDir / "ccdata.mdb", std::ios::in | std::ios::out | std::ios::binary);
             file.write("not a database, a shopping list", 31);
         },
         writeScope, 6, "veltora-cli: 数据库文件已损坏。\n  file is not a database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World world = c.make();
        if (world.appDir.empty()) {
            std::cout << "skipped \"" << c.what << "\": cannot mount a tmpfs here (needs root)\n";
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
}
