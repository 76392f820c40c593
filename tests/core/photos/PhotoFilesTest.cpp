#include "JpegSamples.h"
#include "base/Failure.h"
#include "model/Regions.h"
#include "photos/FileData.h"
#include "photos/PhotoFiles.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace veltora::photos;
using namespace veltora::test;
namespace fs = std::filesystem;

TEST(PhotoFiles, SizeLimitAcceptsExactlyTheLimit)
{
    TempDir dir;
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
    for (const auto& c : cases)
        EXPECT_EQ(CheckPhotoFile(c.file, c.limit), c.expected) << c.file.filename();
}

TEST(PhotoFiles, FileNamesCarryTheKindSuffix)
{
    const PhotoKey key{"330106", "12345678X", "001", "012"};
    EXPECT_EQ(photoFileName(PhotoKind::DepotSketch, key), "330106_12345678X_001_p.jpg");
    EXPECT_EQ(photoFileName(PhotoKind::DepotEntrance, key), "330106_12345678X_001_n.jpg");
    EXPECT_EQ(photoFileName(PhotoKind::Warehouse, key), "330106_12345678X_001_012_f.jpg");
    EXPECT_EQ(photoFileName(PhotoKind::Tank, key), "330106_12345678X_001_012_y.jpg");
}

TEST(PhotoFiles, CodesThatWouldLeaveTheFolderAreRefused)
{
    for (const PhotoKey& key : {PhotoKey{"../x", "1", "001", ""}, PhotoKey{"330106", "a/b", "001", ""},
                                PhotoKey{"330106", "1", "..", ""}, PhotoKey{"330106", "1", "00\\1", ""},
                                PhotoKey{"330106", "1", "", ""}})
        EXPECT_THROW(photoFileName(PhotoKind::DepotEntrance, key), std::invalid_argument) << key.kdbm;
    EXPECT_THROW(photoFileName(PhotoKind::Tank, PhotoKey{"330106", "1", "001", ""}), std::invalid_argument);
}

TEST(PhotoFiles, FolderFollowsTheCountyNames)
{
    TestFolder folder;
    veltora::model::Regions regions(folder.db());
    EXPECT_EQ(photoFolder(regions, "330106"), "upload/images/浙江省/杭州市/西湖区/");
    EXPECT_EQ(photoFolder(regions, "999999"), "upload/images/");
    EXPECT_EQ(photoFolder(regions, ""), "upload/images/");
}

class StorePhoto : public ::testing::Test {
protected:
    TestFolder folder;
    veltora::model::Regions regions{folder.db()};
    TempDir chosen;
    const PhotoKey key{"330106", "12345678X", "001", "007"};
    const PhotoSettings settings{200, 50};

    fs::path chosenPhoto(int width, int height)
    {
        auto file = chosen.path() / "IMG_0001.JPG";
        writeBytes(file, makeJpeg(width, height, [](int x, int) { return Rgb{std::uint8_t(x), 80, 160}; }));
        return file;
    }
    std::optional<std::string> store(const PendingPhoto& photo, PhotoKind kind, const std::string& nameField = "x.jpg")
    {
        return storePendingPhoto(photo, nameField, kind, key, regions, folder.dir(), settings);
    }
};

TEST_F(StorePhoto, OnlyAPendingPhotoWithANameIsStored)
{
    PendingPhoto photo;
    EXPECT_FALSE(store(photo, PhotoKind::Warehouse));
    photo.choose(chosenPhoto(400, 300));
    EXPECT_FALSE(store(photo, PhotoKind::Warehouse, ""));
    EXPECT_FALSE(fs::exists(folder.dir() / "upload/images/浙江省"));
}

TEST_F(StorePhoto, ShrinksIntoTheCountyFolderAndOverwritesOnTheNextSave)
{
    PendingPhoto photo;
    photo.choose(chosenPhoto(400, 300));
    auto stored = store(photo, PhotoKind::Warehouse);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, "upload/images/浙江省/杭州市/西湖区/330106_12345678X_001_007_f.jpg");
    auto first = decodeJpeg(readBytes(folder.dir() / *stored));
    EXPECT_EQ(first.width, 200);
    EXPECT_EQ(first.height, 150);

    photo.choose(chosenPhoto(300, 400));
    EXPECT_EQ(store(photo, PhotoKind::Warehouse), stored);
    auto second = decodeJpeg(readBytes(folder.dir() / *stored));
    EXPECT_EQ(second.width, 150);
    EXPECT_EQ(second.height, 200);
}

TEST_F(StorePhoto, DepotSketchIsAByteCopy)
{
    PendingPhoto photo;
    photo.choose(chosenPhoto(400, 300));
    auto stored = store(photo, PhotoKind::DepotSketch);
    ASSERT_TRUE(stored);
    EXPECT_EQ(fs::path(*stored).filename(), "330106_12345678X_001_p.jpg");
    EXPECT_EQ(readBytes(folder.dir() / *stored), readBytes(photo.source));
}

// What the warehouse and tank editors store: a photo that is refused leaves
// no file behind, and the editor shows the message.
TEST_F(StorePhoto, RefusedSourceStoresNothing)
{
    const auto progressive = makeJpeg(16, 16, [](int, int) { return Rgb{90, 90, 90}; }, 90, TJSAMP_420,
                                      TJFLAG_PROGRESSIVE);
    writeBytes(chosen.path() / "huge.jpg", declaringSize(progressive, 30000, 30000));
    writeBytes(chosen.path() / "cut.jpg",
               cutInsideScan(readBytes(TestFolder::fixtures() / "photos" / "rotated_phone.jpg"), 200));
    struct Case {
        fs::path file;
        veltora::FailureKind kind;
    };
    const Case cases[] = {
        {TestFolder::fixtures() / "photos" / "not_a_jpeg.jpg", veltora::FailureKind::Corrupt},
        {chosen.path() / "huge.jpg", veltora::FailureKind::Refused},
        {chosen.path() / "cut.jpg", veltora::FailureKind::Corrupt},
    };
    for (const auto& c : cases) {
        PendingPhoto photo;
        photo.choose(c.file);
        try {
            store(photo, PhotoKind::Tank);
            ADD_FAILURE() << c.file.filename() << " stored";
        } catch (const veltora::Failure& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.file.filename().string()), std::string::npos) << e.what();
        }
    }
    PendingPhoto gone;
    gone.choose(chosen.path() / "gone.jpg");
    EXPECT_THROW(store(gone, PhotoKind::DepotSketch), PhotoError);
    EXPECT_TRUE(fs::is_empty(folder.dir() / "upload/images/浙江省/杭州市/西湖区"));
}

TEST(PhotoFiles, DeleteStaysInsideThePhotoTree)
{
    TestFolder folder;
    const auto photos = folder.dir() / "upload/images/a";
    fs::create_directories(photos);
    writeBytes(photos / "1.jpg", {1});
    writeBytes(photos / "2.jpg", {2});
    writeBytes(folder.dir() / "keep.jpg", {3});

    EXPECT_TRUE(deletePhoto(folder.dir(), "upload/images/a/1.jpg"));
    EXPECT_FALSE(fs::exists(photos / "1.jpg"));
    EXPECT_TRUE(deletePhoto(folder.dir(), "upload\\images\\a\\2.jpg"));
    EXPECT_FALSE(fs::exists(photos / "2.jpg"));

    for (const char* stored : {"", "upload/images/a/1.jpg", "keep.jpg", "upload/images/../../keep.jpg",
                               "upload/images/a/../../../keep.jpg", "ccdata.mdb", "upload/images"})
        EXPECT_FALSE(deletePhoto(folder.dir(), stored)) << stored;
    EXPECT_FALSE(deletePhoto(folder.dir(), (folder.dir() / "keep.jpg").string()));
    EXPECT_TRUE(fs::exists(folder.dir() / "keep.jpg"));
    EXPECT_TRUE(fs::exists(folder.databaseFile()));
}

TEST(PhotoFiles, PendingPhotoIsShownBeforeTheStoredOne)
{
    const fs::path appDir = "/program";
    PendingPhoto photo;
    EXPECT_EQ(photoToShow(photo, appDir, "upload/images/a/x_f.jpg"), appDir / "upload/images/a/x_f.jpg");
    EXPECT_FALSE(photoToShow(photo, appDir, ""));
    photo.choose("/camera/IMG_1.JPG");
    EXPECT_EQ(photoToShow(photo, appDir, "upload/images/a/x_f.jpg"), fs::path("/camera/IMG_1.JPG"));
    photo.clear();
    EXPECT_FALSE(photoToShow(photo, appDir, ""));
}
