/*
 * Builds in memory a JPEG of SOI, one APP1 Exif segment and EOI. Its TIFF body has an IFD0 holding
 * only a GPS pointer, and a GPS IFD with four entries: the latitude and longitude references as
 * inline ASCII, and latitude and longitude as three rationals each. GpsExif chooses the byte
 * order, the rational values, the reference letters and the rational type. Tests can thus write
 * values no camera writes, such as zero denominators or negative signed rationals.
 */
#pragma once
#include "photos/ExifInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace veltora::test {

// A minimal JPEG head (SOI, APP1 Exif, EOI) whose GPS directory holds exactly
// the given rationals, for the cases no camera writes.
struct GpsExif {
    bool bigEndian = true;
    // The defaults read 30°15'36" N = 30.26 and 120°30'0" E = 120.5.
    photos::TExifRational latitude[3] = {{30, 1}, {15, 1}, {3600, 100}};
    photos::TExifRational longitude[3] = {{120, 1}, {30, 1}, {0, 1}};
    std::string latitudeRef = "N";
    std::string longitudeRef = "E";
    std::uint16_t rationalType = 5; // RATIONAL; 10 for SRATIONAL
};

inline std::vector<std::uint8_t> jpegWithGps(const GpsExif& g)
{
    std::vector<std::uint8_t> tiff;
    auto u16 = [&](std::uint32_t v) {
        // Writes the high byte first and swaps for little-endian, whose TIFF header is 'II'
        // instead of 'MM'.
        std::uint8_t b[2] = {std::uint8_t(v >> 8), std::uint8_t(v)};
        if (!g.bigEndian)
            std::swap(b[0], b[1]);
        tiff.insert(tiff.end(), b, b + 2);
    };
    // Big-endian puts the high 16 bits first, little-endian the low 16 bits.
    auto u32 = [&](std::uint32_t v) {
        if (g.bigEndian) {
            u16(v >> 16);
            u16(v & 0xFFFF);
        } else {
            u16(v & 0xFFFF);
            u16(v >> 16);
        }
    };
    // Count 2 covers the letter plus its NUL, which fits the 4-byte value field inline. Only the
    // first character of text is kept.
    auto inlineAscii = [&](std::uint16_t tag, const std::string& text) {
        u16(tag);
        u16(2);
        u32(2);
        std::uint8_t field[4] = {text.empty() ? std::uint8_t(0) : std::uint8_t(text[0]), 0, 0, 0};
        tiff.insert(tiff.end(), field, field + 4);
    };
    // IFD0 at offset 8 takes 2 + 12 + 4 = 18 bytes, so the GPS IFD starts at 26. The GPS IFD takes
    // 2 + 4 × 12 + 4 = 54 bytes, so the rational data starts at 80.
    const std::uint32_t gpsIfd = 8 + 18, data = gpsIfd + 54;
    tiff.push_back(g.bigEndian ? 'M' : 'I');
    tiff.push_back(g.bigEndian ? 'M' : 'I');
    u16(42);
    u32(8);
    u16(1); // IFD0: the GPS pointer only
    u16(photos::kTagGpsPointer);
    // Type 4 is LONG with count 1, and its value is the GPS IFD's offset.
    u16(4);
    u32(1);
    u32(gpsIfd);
    // A zero next-IFD offset ends IFD0's chain.
    u32(0);
    u16(4); // GPS IFD
    inlineAscii(photos::kTagGpsLatitudeRef, g.latitudeRef);
    u16(photos::kTagGpsLatitude);
    u16(g.rationalType);
    u32(3);
    u32(data);
    inlineAscii(photos::kTagGpsLongitudeRef, g.longitudeRef);
    u16(photos::kTagGpsLongitude);
    u16(g.rationalType);
    u32(3);
    // The three latitude rationals take 3 × 8 = 24 bytes, so the longitude rationals start at data
    // + 24.
    u32(data + 24);
    u32(0);
    for (const auto* dms : {g.latitude, g.longitude})
        for (int i = 0; i < 3; ++i) {
            // A negative numerator keeps its bit pattern through the unsigned cast, so a signed
            // reader gets -30 back.
            u32(static_cast<std::uint32_t>(dms[i].numerator));
            u32(static_cast<std::uint32_t>(dms[i].denominator));
        }
    std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE1};
    // The APP1 length counts its own two bytes, the 6 bytes of the Exif signature and the TIFF
    // body: 2 + 6 + 128 = 136.
    std::size_t length = 2 + 6 + tiff.size();
    jpeg.push_back(std::uint8_t(length >> 8));
    jpeg.push_back(std::uint8_t(length));
    // Building the string with an explicit length of 6 keeps both trailing NUL bytes.
    for (char c : std::string("Exif\0\0", 6))
        jpeg.push_back(std::uint8_t(c));
    jpeg.insert(jpeg.end(), tiff.begin(), tiff.end());
    jpeg.push_back(0xFF);
    jpeg.push_back(0xD9);
    return jpeg;
}

} // namespace veltora::test
