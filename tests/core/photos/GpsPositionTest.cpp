/*
 * Tests conversion of GPS degree, minute and second rationals into decimal text, the China
 * latitude and longitude ranges, and readPhotoPosition on fixture photos. textsOf builds a JPEG
 * from a GpsExif, reads it back and collects four texts. The four-decimal texts are empty when a
 * value is out of range. The six-decimal texts fall back to a depot's text when a value is out of
 * range. gps() varies only the latitude, leaving the longitude at its default of 120.5.
 */
#include "ExifBuilder.h"
#include "photos/GpsPosition.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace veltora::photos;
using veltora::test::GpsExif;
using veltora::test::jpegWithGps;
using veltora::test::TestFolder;

namespace {

struct Texts {
    std::string lat4, lon4, lat6, lon6;
};

Texts textsOf(const GpsExif& g)
{
    TExifInfo reader;
    reader.readJpeg(jpegWithGps(g));
    // The six-decimal calls pass the depot texts 31.123400 and 121.432100, which are returned in
    // place of an out-of-range camera value.
    return {ExifLatitudeText(reader, PositionDecimals::Four), ExifLongitudeText(reader, PositionDecimals::Four),
            ExifLatitudeText(reader, PositionDecimals::Six, "31.123400"),
            ExifLongitudeText(reader, PositionDecimals::Six, "121.432100")};
}

GpsExif gps(TExifRational lat0, TExifRational lat1, TExifRational lat2, bool bigEndian = true)
{
    GpsExif g;
    g.bigEndian = bigEndian;
    g.latitude[0] = lat0;
    g.latitude[1] = lat1;
    g.latitude[2] = lat2;
    return g;
}

} // namespace

TEST(GpsPosition, DegreesMinutesSecondsToText)
{
    struct Case {
        GpsExif exif;
        const char *lat4, *lat6;
    };
    // Degrees are d + m/60 + s/3600. So 30 + 15/60 + 36/3600 = 30.26, 3025/100 = 30.25 and 39 +
    // 54.42/60 = 39.907. Also 5/2 = 2.5 falls below the range, while 3 + 51/60 = 3.85 and 53 +
    // 33/60 = 53.55 land exactly on its bounds.
    const Case cases[] = {
        {gps({30, 1}, {15, 1}, {3600, 100}), "30.2600", "30.260000"},
        {gps({30, 1}, {15, 1}, {3600, 100}, false), "30.2600", "30.260000"},
        {gps({3025, 100}, {0, 1}, {0, 1}), "30.2500", "30.250000"},
        {gps({39, 1}, {5442, 100}, {0, 1}), "39.9070", "39.907000"},
        // Out of the China range: empty text, or the depot's text with six decimals.
        {gps({5, 2}, {0, 1}, {0, 1}), "", "31.123400"},
        {gps({3, 1}, {51, 1}, {0, 1}), "", "31.123400"},  // 3.85 itself is excluded
        {gps({53, 1}, {33, 1}, {0, 1}), "", "31.123400"}, // 53.55 itself is excluded
        {gps({30, 0}, {0, 1}, {0, 1}), "", "31.123400"},  // zero denominator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lat6);
        auto texts = textsOf(c.exif);
        EXPECT_EQ(texts.lat4, c.lat4);
        EXPECT_EQ(texts.lat6, c.lat6);
        // Only the latitude changes between cases, so the longitude texts stay the same
        // throughout.
        EXPECT_EQ(texts.lon4, "120.5000");
        EXPECT_EQ(texts.lon6, "120.500000");
    }
}

// South and West are negative and so outside China.
TEST(GpsPosition, HemisphereReferenceIsHonoured)
{
    GpsExif g;
    g.latitudeRef = "S";
    g.longitudeRef = "W";
    auto texts = textsOf(g);
    EXPECT_EQ(texts.lat4, "");
    EXPECT_EQ(texts.lon4, "");
    EXPECT_EQ(texts.lat6, "31.123400");
    EXPECT_EQ(texts.lon6, "121.432100");

    // A chosen photo out of range gives no texts at all, in either mode.
    for (auto decimals : {PositionDecimals::Four, PositionDecimals::Six}) {
        // For a chosen photo, an out-of-range value yields kind OutOfRange and empty texts even in
        // six-decimal mode, with no fallback.
        auto fromCamera = readPhotoPosition(TestFolder::fixtures() / "photos" / "south_west.jpg", decimals);
        EXPECT_EQ(fromCamera.kind, PhotoPosition::Kind::OutOfRange);
        EXPECT_EQ(fromCamera.latitude, "");
        EXPECT_EQ(fromCamera.longitude, "");
    }
}

TEST(GpsPosition, ChinaRangesExcludeTheirBounds)
{
    // Both ends of each range are excluded. Latitude 3.85 and 53.55 fall outside and longitude
    // 73.55 falls outside, while 135.07 is inside and 135.08 outside.
    EXPECT_FALSE(IsChinaLatitude(3.85));
    EXPECT_TRUE(IsChinaLatitude(3.8501));
    EXPECT_TRUE(IsChinaLatitude(53.5499));
    EXPECT_FALSE(IsChinaLatitude(53.55));
    EXPECT_FALSE(IsChinaLongitude(73.55));
    EXPECT_TRUE(IsChinaLongitude(73.56));
    EXPECT_TRUE(IsChinaLongitude(135.07));
    EXPECT_FALSE(IsChinaLongitude(135.08));
}

TEST(GpsPosition, PhotoWithoutGpsHasNoPosition)
{
    const auto dir = TestFolder::fixtures() / "photos";
    // Files without GPS, without Exif, truncated, not a JPEG or missing all report Missing instead
    // of raising an error.
    for (const char* file : {"no_gps.jpg", "no_exif.jpg", "truncated.jpg", "not_a_jpeg.jpg", "missing.jpg"})
        EXPECT_EQ(readPhotoPosition(dir / file, PositionDecimals::Four).kind, PhotoPosition::Kind::Missing) << file;
    auto position = readPhotoPosition(dir / "app0_app1_le.jpg", PositionDecimals::Four);
    ASSERT_EQ(position.kind, PhotoPosition::Kind::Found);
    EXPECT_EQ(position.latitude, "39.9042");
    EXPECT_EQ(position.longitude, "116.4074");
}

TEST(GpsPosition, TextHasNoLeadingZero)
{
    // The leading zero before the decimal point is dropped, so 0.5 becomes ".5000".
    EXPECT_EQ(positionText(0.5, PositionDecimals::Four), ".5000");
    EXPECT_EQ(positionText(116.4074, PositionDecimals::Six), "116.407400");
}
