/*
 * Tests TExifInfo, the JPEG Exif reader, on fixture photos and on JPEGs built by jpegWithGps. It
 * checks where the APP1 segment and TIFF base are found in several layouts, and the error codes
 * for malformed or missing files. It also covers GPS rational access with its index check, the
 * onError hook that can stop the throw, clearing on an empty name, rationalText's sign handling,
 * and inputs from fuzzing. errorCodeOf turns a thrown ExifError into its code and returns 0 when
 * reading succeeds.
 */
#include "ExifBuilder.h"
#include "photos/ExifInfo.h"
#include "photos/GpsPosition.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace veltora::photos;
using veltora::test::TestFolder;

namespace {

std::filesystem::path fixture(const std::string& name) { return TestFolder::fixtures() / "photos" / name; }

int errorCodeOf(const std::filesystem::path& file)
{
    TExifInfo reader;
    try {
        reader.setImageFileName(file);
    } catch (const ExifError& e) {
        return e.code();
    }
    return 0;
}

} // namespace

// Real layouts written by exiftool: APP1 first or after APP0, APP2 and an XMP
// APP1 ahead of it, both byte orders.
TEST(ExifInfo, ReadsGpsWhereverTheExifSegmentStands)
{
    struct Case {
        const char* file;
        ByteOrder order;
        std::uint64_t app1;
        const char *lat4, *lon4, *lat6, *lon6;
    };
    // APP1 sits at offset 2 when it directly follows SOI. It sits at 20 after an 18-byte APP0, and
    // at 2 + 50 + 45 after an APP2 segment and an XMP APP1 of those sizes.
    const Case cases[] = {
        {"app1_first_be.jpg", ByteOrder::BigEndian, 2, "30.2600", "120.5000", "30.260000", "120.500000"},
        {"app0_app1_le.jpg", ByteOrder::LittleEndian, 20, "39.9042", "116.4074", "39.904200", "116.407400"},
        {"app2_xmp_before_exif.jpg", ByteOrder::BigEndian, 2 + 50 + 45, "30.2600", "120.5000", "30.260000",
         "120.500000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TExifInfo reader;
        reader.setImageFileName(fixture(c.file));
        EXPECT_EQ(reader.byteOrder(), c.order);
        EXPECT_EQ(reader.app1Position(), c.app1);
        // The TIFF header begins 10 bytes into APP1: 2 for the marker, 2 for the length and 6 for
        // the Exif signature.
        EXPECT_EQ(reader.tiffBase(), c.app1 + 10);
        ASSERT_TRUE(HasGpsTags(reader));
        EXPECT_EQ(ExifLatitudeText(reader, PositionDecimals::Four), c.lat4);
        EXPECT_EQ(ExifLongitudeText(reader, PositionDecimals::Four), c.lon4);
        // The third argument is the text returned when the value is out of range. Here every value
        // is in range, so it goes unused.
        EXPECT_EQ(ExifLatitudeText(reader, PositionDecimals::Six, "0"), c.lat6);
        EXPECT_EQ(ExifLongitudeText(reader, PositionDecimals::Six, "0"), c.lon6);
    }
}

TEST(ExifInfo, MalformedFilesGiveErrorCodes)
{
    struct Case {
        const char* file;
        int code;
    };
    const Case cases[] = {
        {"missing.jpg", kExifFileNotFound},       {"no_exif.jpg", kExifNotExif},
        {"not_a_jpeg.jpg", kExifNotExif},         {"truncated.jpg", kExifInvalidStream},
        {"corrupt_ifd_count.jpg", kExifInvalidStream},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorCodeOf(fixture(c.file)), c.code) << c.file;
    // A directory path is reported as file not found.
    EXPECT_EQ(errorCodeOf(TestFolder::fixtures() / "photos"), kExifFileNotFound);
}

TEST(ExifInfo, ErrorMessageNamesTheReader)
{
    TExifInfo reader;
    try {
        reader.setImageFileName(fixture("no_exif.jpg"));
        FAIL() << "no error";
    } catch (const ExifError& e) {
        EXPECT_EQ(e.detail(), "TExifInfo: not an Exif or DCF file");
    }
}

TEST(ExifInfo, PhotosWithoutGpsHaveNoPosition)
{
    // These files carry Exif entries but no usable GPS, one of them because its GPS pointer loops,
    // and the reader still lists their entries.
    for (const char* file : {"no_gps.jpg", "gps_pointer_loop.jpg", "rotated_phone.jpg"}) {
        SCOPED_TRACE(file);
        TExifInfo reader;
        reader.setImageFileName(fixture(file));
        EXPECT_FALSE(reader.entries().empty());
        EXPECT_FALSE(HasGpsTags(reader));
        try {
            // Asking for a GPS rational when no GPS tags were read throws kExifTagNotFound.
            reader.gpsLatitude(0);
            ADD_FAILURE() << "no error";
        } catch (const ExifError& e) {
            EXPECT_EQ(e.code(), kExifTagNotFound);
        }
    }
}

TEST(ExifInfo, GpsIndexOutsideTheThreeRationals)
{
    TExifInfo reader;
    // The default GpsExif longitude is 120/1, 30/1, 0/1, so index 2 has numerator 0.
    reader.readJpeg(veltora::test::jpegWithGps({}));
    EXPECT_EQ(reader.gpsLongitude(2).numerator, 0);
    // Only indices 0 to 2 exist, so -1 and 3 both raise kExifInvalidIndex.
    for (int i : {-1, 3}) {
        try {
            reader.gpsLongitude(i);
            ADD_FAILURE() << i;
        } catch (const ExifError& e) {
            EXPECT_EQ(e.code(), kExifInvalidIndex) << i;
        }
    }
}

TEST(ExifInfo, ErrorHookCanSilenceTheReader)
{
    TExifInfo reader;
    std::vector<int> codes;
    int updates = 0;
    // Setting raise to false stops the throw, and the reader carries on with no entries.
    reader.onError = [&](int code, bool& raise) {
        codes.push_back(code);
        raise = false;
    };
    // onUpdate fires at least once even when reading fails.
    reader.onUpdate = [&] { ++updates; };
    EXPECT_NO_THROW(reader.setImageFileName(fixture("no_exif.jpg")));
    EXPECT_EQ(codes, std::vector<int>{kExifNotExif});
    EXPECT_TRUE(reader.entries().empty());
    EXPECT_GE(updates, 1);
}

TEST(ExifInfo, EmptyNameClearsTheLists)
{
    TExifInfo reader;
    reader.setImageFileName(fixture("app1_first_be.jpg"));
    ASSERT_FALSE(reader.entries().empty());
    // An empty path clears the entries and resets the APP1 position to zero.
    reader.setImageFileName({});
    EXPECT_TRUE(reader.entries().empty());
    EXPECT_FALSE(reader.app1Position());
}

TEST(ExifInfo, RationalText)
{
    struct Case {
        TExifRational value;
        const char* text;
    };
    const Case cases[] = {
        {{30, 1}, "30/1"}, {{-30, 1}, "-30/1"}, {{30, -1}, "-30/1"}, {{-3, -4}, "3/4"}, {{3600, 100}, "3600/100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rationalText(c.value), c.text);
}

TEST(ExifInfo, SignedRationalsKeepTheirSign)
{
    veltora::test::GpsExif g;
    // With signed rationals the negative numerator must come back as -30, not as a large unsigned
    // value.
    g.rationalType = 10;
    g.latitude[0] = {-30, 1};
    TExifInfo reader;
    reader.readJpeg(veltora::test::jpegWithGps(g));
    EXPECT_EQ(rationalText(reader.gpsLatitude(0)), "-30/1");
}

// Inputs the fuzz target once crashed on (tests/fixtures/photos/fuzz/): each
// must now give an answer, an error code or entries, and nothing else.
TEST(ExifInfo, FuzzFindingsAreAnsweredCalmly)
{
    const auto dir = TestFolder::fixtures() / "photos" / "fuzz";
    int files = 0;
    for (const auto& item : std::filesystem::directory_iterator(dir)) {
        ++files;
        TExifInfo reader;
        try {
            reader.setImageFileName(item.path());
            if (HasGpsTags(reader))
                ExifLatitudeText(reader, PositionDecimals::Six, "0");
        } catch (const ExifError& e) {
            // Any error raised must carry a negative code.
            EXPECT_LE(e.code(), -1) << item.path().filename();
        }
    }
    EXPECT_GT(files, 0);
    // An Exif segment with no TIFF data counts as an invalid stream rather than as not Exif.
    EXPECT_EQ(errorCodeOf(dir / "empty_exif_segment.jpg"), kExifInvalidStream);
}
