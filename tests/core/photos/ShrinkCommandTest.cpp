// veltora-cli photo shrink stores a photo whole or refuses it: a photo that
// declares more pixels than conf.ini allows is never decoded, and damaged or
// truncated data is never filled with grey.
#include "JpegSamples.h"
#include "support/ChildProcess.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace veltora::test;

namespace {

std::vector<std::uint8_t> fixture(const char* name) { return readBytes(TestFolder::fixtures() / "photos" / name); }

std::vector<std::uint8_t> noise(int width, int height)
{
    return makeJpeg(width, height, [](int x, int y) {
        return Rgb{std::uint8_t(x * 7 ^ y * 13), std::uint8_t(x * y), std::uint8_t(x + y * 3)};
    });
}

// A phone photo whose scan data is damaged in the middle: a marker appears
// where entropy-coded data should go on.
std::vector<std::uint8_t> damaged()
{
    auto jpeg = noise(64, 64);
    const std::size_t middle = jpeg.size() / 2;
    for (std::size_t i = middle; i < middle + 32; ++i)
        jpeg[i] = i % 2 ? 0xD5 : 0xFF;
    return jpeg;
}

} // namespace

TEST(ShrinkCommand, StoresAPhotoWholeOrRefusesIt)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> photo;
        std::string pixelLimit; // conf.ini value, "" for the delivered one
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a photo", noise(300, 200), "", 0, ""},
        {"a small progressive photo declaring 30000×30000",
         declaringSize(makeJpeg(16, 16, [](int, int) { return Rgb{90, 90, 90}; }, 90, TJSAMP_420, TJFLAG_PROGRESSIVE),
                       30000, 30000),
         "", 1, "图片为 30000×30000 像素，超过了 100 百万像素的上限，请缩小后再选择！"},
        {"1.08 megapixels over a limit of 1", noise(1200, 900), "1", 1, "图片为 1200×900 像素，超过了 1 百万像素的上限"},
        {"a phone photo cut inside its data", cutInsideScan(fixture("rotated_phone.jpg"), 200), "", 6,
         "不能使用：图片数据不完整或已损坏！"},
        {"a photo with damaged data", damaged(), "", 6, "不能使用：图片数据不完整或已损坏！"},
        {"not a JPEG", fixture("not_a_jpeg.jpg"), "", 6, "不能使用：不是可读的 JPEG 图片！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        if (!c.pixelLimit.empty())
            std::ofstream(folder.dir() / "conf.ini") << "[pic_upload]\nimagePixelLimit=" << c.pixelLimit << "\n";
        TempDir photos;
        writeBytes(photos.path() / "in.jpg", c.photo);
        const auto target = photos.path() / "out.jpg";

        const auto run = runCli(folder.dir(), {"photo", "shrink", (photos.path() / "in.jpg").string(), target.string()});
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_LT(run.peakKiB, 100 * 1024) << "a refused photo is never decoded";
        if (c.status == 0) {
            EXPECT_EQ(decodeJpeg(readBytes(target)).width, 1024);
        } else {
            EXPECT_NE(run.output.find((photos.path() / "in.jpg").string()), std::string::npos) << run.output;
            EXPECT_EQ(std::distance(fs::directory_iterator(photos.path()), {}), 1) << "nothing written";
        }
    }
}
