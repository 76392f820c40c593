/*
 * Tests the photo-file helpers: the size and readability gate for a chosen file, the file names
 * built from a key and a photo kind, and the folder chosen from a county code through Regions. It
 * also tests deletion of a stored relative path, allowed only inside upload/images under the
 * program folder, and the choice between a pending and a stored photo for display. Each test
 * builds its files in a temporary or test folder, so no test depends on another.
 */
#include "base/Failure.h"
#include "JpegSamples.h"
#include "model/Regions.h"
#include "photos/FileData.h"
#include "photos/PhotoFiles.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace veltora::photos;
using namespace veltora::test;
namespace fs = std::filesystem;

// The limit is in megabytes of 1024 × 1024 bytes and is inclusive: at a limit of 5, 5 242 880
// bytes is Accepted and 5 242 881 is TooLarge. Empty, missing and directory paths are Unreadable
// rather than Accepted.
TEST(PhotoFiles, SizeLimitAcceptsExactlyTheLimit)
{
    TempDir dir;
    // Each file holds only one repeated byte, not a JPEG, so the Accepted cases show that
    // CheckPhotoFile does not require JPEG content.
    auto make = [&](const std::string& name, std::size_t bytes) {
        writeBytes(dir.path() / name, std::vector<std::uint8_t>(bytes, 0x55));
        return dir.path() / name;
    };
    struct Case {
        fs::path file;
        int limit;
        PhotoCheck expected;
    };
    const Case cases[] = {
        {make("exact.jpg", 5 * 1024 * 1024), 5, PhotoCheck::Accepted},
        {make("over.jpg", 5 * 1024 * 1024 + 1), 5, PhotoCheck::TooLarge},
        {make("small.jpg", 1), 5, PhotoCheck::Accepted},
        {make("one.jpg", 1024 * 1024 + 1), 1, PhotoCheck::TooLarge},
        {make("empty.jpg", 0), 5, PhotoCheck::Unreadable},
        {dir.path() / "missing.jpg", 5, PhotoCheck::Unreadable},
        {dir.path(), 5, PhotoCheck::Unreadable},
    };
    // The file name is streamed into the failure so the failing case can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(CheckPhotoFile(c.file, c.limit), c.expected) << c.file.filename();
}

TEST(PhotoFiles, FileNamesCarryTheKindSuffix)
{
    // The third field is the kdbm (it is printed on failure below). Sketch and entrance names stop
    // after it, while warehouse and tank names append the fourth code before the kind letter.
    const PhotoKey key{"330106", "12345678X", "001", "012"};
    EXPECT_EQ(photoFileName(PhotoKind::DepotSketch, key), "330106_12345678X_001_p.jpg");
    EXPECT_EQ(photoFileName(PhotoKind::DepotEntrance, key), "330106_12345678X_001_n.jpg");
    EXPECT_EQ(photoFileName(PhotoKind::Warehouse, key), "330106_12345678X_001_012_f.jpg");
    EXPECT_EQ(photoFileName(PhotoKind::Tank, key), "330106_12345678X_001_012_y.jpg");
}

TEST(PhotoFiles, CodesThatWouldLeaveTheFolderAreRefused)
{
    // Each key has a part that could reach outside the folder (a "..", "/" or "\\") or an empty
    // kdbm, and every one must throw before any name is built.
    for (const PhotoKey& key : {PhotoKey{"../x", "1", "001", ""}, PhotoKey{"330106", "a/b", "001", ""},
                                PhotoKey{"330106", "1", "..", ""}, PhotoKey{"330106", "1", "00\\1", ""},
                                PhotoKey{"330106", "1", "", ""}})
        EXPECT_THROW(photoFileName(PhotoKind::DepotEntrance, key), veltora::Failure) << key.kdbm;
    // A tank name needs the fourth code, so an empty one is refused even though the other parts
    // are valid.
    EXPECT_THROW(photoFileName(PhotoKind::Tank, PhotoKey{"330106", "1", "001", ""}), veltora::Failure);
}

TEST(PhotoFiles, FolderFollowsTheCountyNames)
{
    TestFolder folder;
    veltora::model::Regions regions(folder.db());
    // The folder is built from the province, city and county names that Regions holds for the
    // code. An unknown or empty code falls back to the bare upload/images/ folder.
    EXPECT_EQ(photoFolder(regions, "330106"), "upload/images/浙江省/杭州市/西湖区/");
    EXPECT_EQ(photoFolder(regions, "999999"), "upload/images/");
    EXPECT_EQ(photoFolder(regions, ""), "upload/images/");
}

TEST(PhotoFiles, DeleteStaysInsideThePhotoTree)
{
    TestFolder folder;
    const auto photos = folder.dir() / "upload/images/a";
    fs::create_directories(photos);
    writeBytes(photos / "1.jpg", {1});
    writeBytes(photos / "2.jpg", {2});
    writeBytes(folder.dir() / "keep.jpg", {3});

    // Stored paths may use either separator, and both resolve against the program folder.
    EXPECT_TRUE(deletePhoto(folder.dir(), "upload/images/a/1.jpg"));
    EXPECT_FALSE(fs::exists(photos / "1.jpg"));
    EXPECT_TRUE(deletePhoto(folder.dir(), "upload\\images\\a\\2.jpg"));
    EXPECT_FALSE(fs::exists(photos / "2.jpg"));

    // Each of these must return false without deleting anything: an empty path, a file already
    // deleted, a file outside the tree, ".." escaping the tree, the database file and the tree
    // root itself.
    for (const char* stored : {"", "upload/images/a/1.jpg", "keep.jpg", "upload/images/../../keep.jpg",
                               "upload/images/a/../../../keep.jpg", "ccdata.mdb", "upload/images"})
        EXPECT_FALSE(deletePhoto(folder.dir(), stored)) << stored;
    // An absolute path is refused even though it names an existing file.
    EXPECT_FALSE(deletePhoto(folder.dir(), (folder.dir() / "keep.jpg").string()));
    // Checking both survivors proves that the refused calls left the files outside the tree
    // untouched.
    EXPECT_TRUE(fs::exists(folder.dir() / "keep.jpg"));
    EXPECT_TRUE(fs::exists(folder.databaseFile()));
}

TEST(PhotoFiles, PendingPhotoIsShownBeforeTheStoredOne)
{
    const fs::path appDir = "/program";
    PendingPhoto photo;
    // With nothing chosen, the stored relative path is joined to the program folder, and an empty
    // stored path gives an empty result.
    EXPECT_EQ(photoToShow(photo, appDir, "upload/images/a/x_f.jpg"), appDir / "upload/images/a/x_f.jpg");
    EXPECT_FALSE(photoToShow(photo, appDir, ""));
    // A chosen file wins over the stored path until clear() puts the stored path back in effect.
    photo.choose("/camera/IMG_1.JPG");
    EXPECT_EQ(photoToShow(photo, appDir, "upload/images/a/x_f.jpg"), fs::path("/camera/IMG_1.JPG"));
    photo.clear();
    EXPECT_FALSE(photoToShow(photo, appDir, ""));
}
