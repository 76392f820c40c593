/*
 * Checks the atomic-write helpers. An AtomicFile writes into a temporary beside its target, and
 * only commit puts it in place. writeFileAtomically turns a full or read-only disk into a Failure
 * of the matching kind and keeps the old file. removeAbandonedTemporaries deletes temporaries left
 * by killed runs but spares those a living AtomicFile still owns. Folder contents are compared
 * with namesIn, so any stray temporary shows up as an extra name.
 */
#include "base/AtomicFile.h"
#include "FolderContents.h"
#include "base/Failure.h"
#include "support/SmallDisk.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace veltora;
using test::namesIn;

TEST(AtomicFile, ReplacesTheTargetOnlyOnCommit)
{
    test::TempDir dir;
    const fs::path target = dir.path() / "report.csv";
    writeFileAtomically(target, "old");
    {
        // While the object lives, its bytes go only to the temporary, so the target still reads
        // "old" until commit.
        AtomicFile file(target);
        file.write("new");
        EXPECT_EQ(test::bytesOf(target), "old");
        EXPECT_TRUE(isAtomicTemporaryName(file.temporaryPath().filename().string()));
    }
    // Destroying the object without commit discards its temporary, so only the target stays in the
    // folder.
    EXPECT_EQ(test::bytesOf(target), "old") << "an uncommitted file changes nothing";
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"report.csv"});
    {
        AtomicFile file(target);
        file.write("new");
        file.commit();
    }
    EXPECT_EQ(test::bytesOf(target), "new");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"report.csv"});
    // The committed file must carry permission bits 0644 once the file-type bits are masked off
    // with 0777.
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(AtomicFile, FailuresNameTheirKindAndLeaveTheOldFile)
{
    test::SmallDisk disk(256 * 1024);
    VELTORA_REQUIRE_SMALL_DISK(disk);
    const fs::path target = disk.path() / "photo.jpg";
    writeFileAtomically(target, "old");
    // fill takes the remaining space with a file named ballast, which is why the folder then lists
    // it beside the photo.
    disk.fill();
    try {
        writeFileAtomically(target, std::string(64 * 1024, 'x'));
        FAIL() << "a full disk must fail";
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::DiskFull);
        EXPECT_NE(std::string(f.what()).find("磁盘空间不足"), std::string::npos) << f.what();
    }
    EXPECT_EQ(test::bytesOf(target), "old");
    EXPECT_EQ(namesIn(disk.path()), (std::vector<std::string>{"ballast", "photo.jpg"}));

    // Freeing the ballast means the next failure can only come from the read-only state, not from
    // a full disk.
    fs::remove(disk.path() / "ballast");
    disk.makeReadOnly();
    try {
        writeFileAtomically(target, "new");
        FAIL() << "a read-only disk must fail";
    } catch (const Failure& f) {
        EXPECT_EQ(f.kind(), FailureKind::ReadOnly);
    }
    EXPECT_EQ(test::bytesOf(target), "old");
}

TEST(AtomicFile, AbandonedTemporariesAreRemovedButLivingOnesKept)
{
    test::TempDir dir;
    AtomicFile living(dir.path() / "other.zip");
    living.write("in progress");
    // Side files that libraries make beside a temporary: libzip's own
    // temporary, SQLite's journal.
    const fs::path livingSide = living.temporaryPath().string() + ".Gh1234";
    // Each of these is shaped as a dot, the target's name, a marker and the temporary suffix,
    // possibly with a side-file ending, and no living AtomicFile owns it.
    const std::vector<fs::path> abandoned = {
        dir.path() / ".data.xlsx.AbCdEf.veltora-tmp",
        dir.path() / ".data.zip.AbCdEf.veltora-tmp.Xy9876",
        dir.path() / ".ccdata.mdb.AbCdEf.veltora-tmp-journal",
    };
    // These must survive: plain and hidden files, a name without the leading dot, a suffix with
    // letters run on, and a side file of the living temporary.
    const std::vector<fs::path> kept = {dir.path() / "data.xlsx", dir.path() / ".hidden", dir.path() / "x.veltora-tmp",
                                        dir.path() / ".a.veltora-tmpfile", livingSide};
    for (const auto& file : abandoned)
        std::ofstream(file) << "left by a killed run";
    for (const auto& file : kept)
        std::ofstream(file) << "data";

    removeAbandonedTemporaries(dir.path());

    for (const auto& file : abandoned)
        EXPECT_FALSE(fs::exists(file)) << file;
    for (const auto& file : kept)
        EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::exists(living.temporaryPath()));
}
