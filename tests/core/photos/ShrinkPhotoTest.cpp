/*
 * Tests JPEG shrinking in three layers: the size arithmetic in shrunkSize, the in-memory
 * shrinkJpeg, and the file-to-file ShrinkPhoto. shrinkJpeg takes a setting pair whose first value
 * is the target long side; both values are range-checked. Tests build JPEGs with TurboJPEG helpers
 * and decode the result to check its pixel size, flat colours, gradient position and EXIF
 * orientation. They also check which inputs are refused and with what error.
 */
#include "JpegSamples.h"
#include "base/Failure.h"
#include "photos/FileData.h"
#include "photos/ShrinkPhoto.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veltora::photos;
using namespace veltora::test;

// The long side becomes exactly the target, even when that means enlarging. The short side is
// short × target / long, rounded half to even, with a floor of one pixel.
TEST(ShrinkPhoto, SizeKeepsTheProportionRoundingHalfToEven)
{
    struct Case {
        PixelSize source, expected;
    };
    // For example, 2048×5 gives 5 × 1024 / 2048 = 2.5, which rounds to the even 2, while 2048×7
    // gives 3.5, which rounds to 4. 10000×1 gives 0.1024, which is raised to 1.
    const Case cases[] = {
        {{4000, 3000}, {1024, 768}},
        {{3000, 4000}, {768, 1024}},
        {{500, 500}, {1024, 1024}},
        {{4032, 3024}, {1024, 768}},
        {{1000, 3}, {1024, 3}},    // 3.072
        {{2048, 3}, {1024, 2}},    // 1.5 → 2
        {{2048, 5}, {1024, 2}},    // 2.5 → 2
        {{2048, 7}, {1024, 4}},    // 3.5 → 4
        {{5, 2048}, {2, 1024}},
        {{10000, 1}, {1024, 1}},   // never below one pixel
    };
    for (const auto& c : cases)
        EXPECT_EQ(shrunkSize(c.source, 1024), c.expected) << c.source.width << "x" << c.source.height;
}

TEST(ShrinkPhoto, StoresTheTargetSizeForLandscapePortraitAndSmallPhotos)
{
    struct Case {
        int width, height, subsampling, expectedWidth, expectedHeight;
    };
    // Every subsampling mode is covered. The 1001×667 case gives 667 × 1024 / 1001 = 682.33, which
    // becomes 682.
    const Case cases[] = {
        {4000, 3000, TJSAMP_444, 1024, 768}, {3000, 4000, TJSAMP_420, 768, 1024},
        {500, 500, TJSAMP_422, 1024, 1024},  {1001, 667, TJSAMP_420, 1024, 682}, // odd sides, 682.33
        {1200, 900, TJSAMP_GRAY, 1024, 768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto jpeg = makeJpeg(c.width, c.height, [](int, int) { return Rgb{40, 160, 220}; }, 90, c.subsampling);
        auto shrunk = decodeJpeg(shrinkJpeg(jpeg, {1024, 50}));
        EXPECT_EQ(shrunk.width, c.expectedWidth);
        EXPECT_EQ(shrunk.height, c.expectedHeight);
        // A flat colour stays that colour (grey stays grey), up to the edges.
        Rgb expected = c.subsampling == TJSAMP_GRAY ? decodeJpeg(jpeg).at(0, 0) : Rgb{40, 160, 220};
        // The first and last pixels test the edges, where a resampler could darken or bleed. A
        // tolerance of 6 allows for JPEG loss.
        for (auto [x, y] : {std::pair{0, 0}, {shrunk.width - 1, shrunk.height - 1}, {shrunk.width / 2, 5}}) {
            EXPECT_NEAR(shrunk.at(x, y).r, expected.r, 6) << x << "," << y;
            EXPECT_NEAR(shrunk.at(x, y).g, expected.g, 6) << x << "," << y;
            EXPECT_NEAR(shrunk.at(x, y).b, expected.b, 6) << x << "," << y;
        }
    }
}

// Area averaging keeps a smooth gradient where it was: no shift, no dark edges.
TEST(ShrinkPhoto, GradientStaysInPlace)
{
    const int w = 4000, h = 3000;
    // Maps column 0 to level 0 and column w − 1 to level 255, so every column has a known expected
    // level.
    auto level = [&](double x) { return 255.0 * x / (w - 1); };
    auto jpeg = makeJpeg(w, h, [&](int x, int) {
        auto v = static_cast<std::uint8_t>(std::lround(level(x)));
        return Rgb{v, v, v};
    });
    auto shrunk = decodeJpeg(shrinkJpeg(jpeg, {1024, 95}));
    ASSERT_EQ(shrunk.width, 1024);
    for (int x : {0, 1, 100, 511, 512, 900, 1022, 1023})
        for (int y : {0, 384, 767}) {
            // This is the source position of the centre of output pixel x. For x = 0 it is 0.5 ×
            // 4000 / 1024 − 0.5 ≈ 1.45, which gives a level of about 0.09.
            double sourceCentre = (x + 0.5) * w / 1024.0 - 0.5;
            EXPECT_NEAR(shrunk.at(x, y).r, level(sourceCentre), 4.0) << x << "," << y;
        }
}

// The fixture is 160x120 as stored with orientation 6 (turn clockwise to view),
// its stored top-left quadrant red: upright it is portrait with red top-right.
TEST(ShrinkPhoto, PhonePhotoIsStoredUpright)
{
    // The stored image is 160×120. Turned to 120×160 and scaled so its long side is 1024, it
    // becomes 768×1024.
    auto jpeg = readBytes(TestFolder::fixtures() / "photos" / "rotated_phone.jpg");
    auto shrunk = decodeJpeg(shrinkJpeg(jpeg, {1024, 80}));
    ASSERT_EQ(shrunk.width, 768);
    ASSERT_EQ(shrunk.height, 1024);
    auto isRed = [](Rgb c) { return c.r > 200 && c.b < 60; };
    auto isBlue = [](Rgb c) { return c.b > 200 && c.r < 60; };
    // (700, 100) lies in the upright top-right quadrant where the red ends up. The other three
    // samples lie in blue quadrants.
    EXPECT_TRUE(isRed(shrunk.at(700, 100)));
    EXPECT_TRUE(isBlue(shrunk.at(100, 100)));
    EXPECT_TRUE(isBlue(shrunk.at(700, 900)));
    EXPECT_TRUE(isBlue(shrunk.at(100, 900)));
}

// Every EXIF orientation: where the stored top-left (red) quadrant ends up.
TEST(ShrinkPhoto, EachOrientationIsTurnedUpright)
{
    enum Corner { TopLeft, TopRight, BottomRight, BottomLeft };
    // Index 0 is unused because orientations run from 1 to 8. Entry 6 is TopRight, which agrees
    // with the phone-photo test above.
    const Corner redAt[9] = {TopLeft, TopLeft, TopRight, BottomRight, BottomLeft,
                             TopLeft, TopRight, BottomRight, BottomLeft};
    auto stored = makeJpeg(200, 100, [](int x, int y) { return x < 100 && y < 50 ? Rgb{230, 20, 20} : Rgb{20, 20, 230}; },
                           90, TJSAMP_420);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        auto shown = decodeJpeg(shrinkJpeg(withOrientation(stored, orientation), {1024, 80}));
        // Orientations 5 to 8 swap the sides, so the 200×100 source becomes 512×1024 instead of
        // 1024×512.
        const bool portrait = orientation >= 5;
        ASSERT_EQ(shown.width, portrait ? 512 : 1024);
        ASSERT_EQ(shown.height, portrait ? 1024 : 512);
        // Each sample sits at the centre of one quadrant, away from the colour boundary.
        const int left = shown.width / 4, right = shown.width * 3 / 4, top = shown.height / 4,
                  bottom = shown.height * 3 / 4;
        const std::pair<int, int> corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        for (int corner = 0; corner < 4; ++corner) {
            auto [x, y] = corners[corner];
            bool red = shown.at(x, y).r > 200 && shown.at(x, y).b < 60;
            EXPECT_EQ(red, corner == redAt[orientation]) << "corner " << corner;
        }
    }
}

// Neither an unreadable nor a missing source may touch the existing three-byte target. The error
// message must name the source file.
TEST(ShrinkPhoto, UnreadableSourceLeavesTheTargetAlone)
{
    TempDir dir;
    const auto target = dir.path() / "out.jpg";
    writeBytes(target, {1, 2, 3});
    for (const char* name : {"not_a_jpeg.jpg", "missing.jpg"}) {
        const auto source = TestFolder::fixtures() / "photos" / name;
        try {
            ShrinkPhoto(source, target, {1024, 50});
            ADD_FAILURE() << name;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
        EXPECT_EQ(readBytes(target), (std::vector<std::uint8_t>{1, 2, 3}));
    }
    // Exactly one entry remains in the folder, which shows that no temporary file was left behind
    // after the failures.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "temporary file left";
}

TEST(ShrinkPhoto, WritesTheTargetFile)
{
    TempDir dir;
    const auto source = dir.path() / "in.jpg";
    const auto target = dir.path() / "out.jpg";
    writeBytes(source, makeJpeg(300, 200, [](int, int) { return Rgb{10, 200, 30}; }));
    // 300×200 with a long side of 150 halves both sides, to 150×100.
    ShrinkPhoto(source, target, {150, 50});
    auto shrunk = decodeJpeg(readBytes(target));
    EXPECT_EQ(shrunk.width, 150);
    EXPECT_EQ(shrunk.height, 100);
    EXPECT_NEAR(shrunk.at(0, 0).g, 200, 4);
    EXPECT_NEAR(shrunk.at(149, 99).g, 200, 4);
}

TEST(ShrinkPhoto, RefusesSettingsOutOfRange)
{
    auto jpeg = makeJpeg(16, 16, [](int, int) { return Rgb{0, 0, 0}; });
    // A long side of 0 is refused, and the second setting must lie from 1 to 100.
    EXPECT_THROW(shrinkJpeg(jpeg, {0, 50}), veltora::Failure);
    EXPECT_THROW(shrinkJpeg(jpeg, {1024, 0}), veltora::Failure);
    EXPECT_THROW(shrinkJpeg(jpeg, {1024, 101}), veltora::Failure);
}

TEST(ShrinkPhoto, CmykPictureIsRefusedWithAReason)
{
    // 32×32 pixels of four constant channels; TJPF_CMYK makes TurboJPEG write a four-component
    // JPEG.
    std::vector<std::uint8_t> cmyk(32 * 32 * 4, 0x40);
    tjhandle h = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // A pitch of 0 tells TurboJPEG that the rows are packed tightly, at width × 4 bytes.
    ASSERT_EQ(tjCompress2(h, cmyk.data(), 32, 0, 32, TJPF_CMYK, &out, &size, TJSAMP_444, 90, 0), 0);
    std::vector<std::uint8_t> jpeg(out, out + size);
    // The buffer and the handle are released before the check, so a failed expectation does not
    // leave them allocated.
    tjFree(out);
    tjDestroy(h);
    try {
        shrinkJpeg(jpeg, {1024, 50});
        FAIL() << "no error";
    } catch (const veltora::Failure& e) {
        // The refusal must be of kind Refused and mention CMYK, so the user learns why the picture
        // cannot be used.
        EXPECT_EQ(e.kind(), veltora::FailureKind::Refused);
        EXPECT_NE(std::string(e.what()).find("CMYK"), std::string::npos) << e.what();
    }
}
