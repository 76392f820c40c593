// Every command that writes a file, aimed at a path that is not a regular
// file: a FIFO, a folder or a link to a device is refused with exit status 1
// and left as it was; a link to a regular file is written through, the link
// kept.
#include "support/CliRun.h"
#include "core/records/RecordSamples.h"
#include "records/Enterprise.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace veltora;
namespace fs = std::filesystem;

namespace {

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

fs::file_type typeOf(const fs::path& path) { return fs::symlink_status(path).type(); }

// What a target is made as, and what it must be afterwards.
enum class Target { Fifo, Folder, LinkToDevice, LinkToFile };

const char* nameOf(Target target)
{
    switch (target) {
    case Target::Fifo: return "a FIFO";
    case Target::Folder: return "a folder";
    case Target::LinkToDevice: return "a link to a device";
    case Target::LinkToFile: return "a link to a regular file";
    }
    return "";
}

// Makes `path` as `target`; false when this system does not let it (a device
// node needs root).
bool make(Target target, const fs::path& path, const fs::path& elsewhere)
{
    switch (target) {
    case Target::Fifo:
        return mkfifo(path.c_str(), 0600) == 0;
    case Target::Folder:
        return fs::create_directory(path);
    case Target::LinkToDevice:
        // A node of the null device of its own, so a fault harms nothing of the system's.
        if (mknod((elsewhere / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            return false;
        fs::create_symlink(fs::relative(elsewhere / "null", path.parent_path()), path);
        return true;
    case Target::LinkToFile:
        std::ofstream(elsewhere / "real") << "old";
        fs::create_symlink(fs::relative(elsewhere / "real", path.parent_path()), path);
        return true;
    }
    return false;
}

} // namespace

TEST(CliOutputTarget, WhatIsNotARegularFileIsRefusedAndALinkWrittenThrough)
{
    test::TestFolder folder;
    const auto enterprise = test::validEnterprise();
    records::saveEnterprise(folder.db(), enterprise);
    folder.closeDb();
    test::TempDir archives;
    const fs::path archive = archives.path() / "upload.zip";
    const auto exported = test::runInProcess({"--dir", folder.dir().string(), "export", "--out", archive.string()});
    ASSERT_EQ(exported.status, 0) << exported.err;

    struct Command {
        const char* name;
        std::vector<std::string> arguments; // TARGET stands for the output path
    };
    const std::vector<Command> commands = {
        {"quality", {"quality", "--scope", "national", "--csv", "TARGET"}},
        {"report", {"report", "1", "--scope", "national", "--csv", "TARGET"}},
        {"report codes", {"report", "codes", "--scope", "national", "--csv", "TARGET"}},
#ifdef VELTORA_CLI_MAP
        {"map", {"map", "--scope", "national", "--size", "300x200", "--out", "TARGET"}},
#endif
        {"labels", {"labels", enterprise.qyzzjgdm, "--out", "TARGET"}},
        {"workbook", {"workbook", enterprise.qyzzjgdm, "--out", "TARGET"}},
        {"import --report", {"import", "--dry-run", "--report", "TARGET", archive.string()}},
        {"export", {"export", "--out", "TARGET"}},
        {"backup", {"backup", "TARGET", "--force"}},
    };
    for (const Command& command : commands) {
        for (Target target : {Target::Fifo, Target::Folder, Target::LinkToDevice, Target::LinkToFile}) {
            SCOPED_TRACE(std::string(command.name) + " to " + nameOf(target));
            test::TempDir out, elsewhere;
            const fs::path path = out.path() / "output";
            if (!make(target, path, elsewhere.path())) {
                std::cout << "skipped " << nameOf(target) << ": this system does not let the test make it\n";
                continue;
            }
            const auto kindBefore = typeOf(path);
            const auto namesBefore = namesIn(out.path());
            const auto elsewhereBefore = namesIn(elsewhere.path());
            const std::string database = test::bytesOf(folder.databaseFile());

            std::vector<std::string> arguments = {"--dir", folder.dir().string()};
            for (const auto& word : command.arguments)
                arguments.push_back(word == "TARGET" ? path.string() : word);
            const auto run = test::runInProcess(arguments);

            EXPECT_EQ(typeOf(path), kindBefore) << "the path is what it was";
            EXPECT_EQ(namesIn(out.path()), namesBefore) << "no temporary left";
            EXPECT_EQ(namesIn(elsewhere.path()), elsewhereBefore) << "no temporary left beside the link's target";
            // An archive made leaves its mark (upload_mark) in the database; nothing else writes there.
            const bool archiveMade = target == Target::LinkToFile && std::string(command.name) == "export";
            EXPECT_EQ(test::bytesOf(folder.databaseFile()) == database, !archiveMade) << "the database changed";
            if (target == Target::LinkToFile) {
                EXPECT_EQ(run.status, 0) << run.err;
                EXPECT_EQ(typeOf(elsewhere.path() / "real"), fs::file_type::regular);
                EXPECT_NE(test::bytesOf(elsewhere.path() / "real"), "old") << "written through the link";
                continue;
            }
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_NE(run.err.find("“" + path.string() + "”"), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("不是普通文件，不能写入。"), std::string::npos) << run.err;
            if (target == Target::LinkToDevice) {
                EXPECT_EQ(typeOf(elsewhere.path() / "null"), fs::file_type::character);
            }
            if (target == Target::Folder) {
                EXPECT_TRUE(fs::is_empty(path));
            }
        }
    }
}
