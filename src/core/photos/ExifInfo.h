#pragma once
#include "base/Failure.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// Reader of the EXIF data of a JPEG photo: the TIFF structure inside the APP1
// "Exif" segment, with IFD0, the Exif, GPS and interoperability directories
// and IFD1. Built for files from anywhere: every offset and count is checked
// against the segment, each directory is read at most once, and a malformed
// file gives an error code, never a crash.
namespace veltora::photos {

// Directory numbers of the main entry list.
inline constexpr int kIfd0 = 0;
inline constexpr int kExifIfd = 1;
inline constexpr int kGpsIfd = 2;
inline constexpr int kInteropIfd = 3;

// Tags this system reads.
inline constexpr std::uint16_t kTagOrientation = 0x0112;
inline constexpr std::uint16_t kTagExifPointer = 0x8769;
inline constexpr std::uint16_t kTagGpsPointer = 0x8825;
inline constexpr std::uint16_t kTagInteropPointer = 0xA005;
inline constexpr std::uint16_t kTagGpsLatitudeRef = 1;
inline constexpr std::uint16_t kTagGpsLatitude = 2;
inline constexpr std::uint16_t kTagGpsLongitudeRef = 3;
inline constexpr std::uint16_t kTagGpsLongitude = 4;

// Error codes of the reader.
enum ExifErrorCode : int {
    kExifFileNotFound = -1,
    kExifNotExif = -2,
    kExifUserComment = -3,
    kExifOnlyAscii = -4,
    kExifInvalidStream = -5,
    kExifInvalidIndex = -6,
    kExifTagNotFound = -7,
    kExifDateTime = -8,
};

// The reader's exception: a Failure whose detail() is "TExifInfo: " and the
// text of the code; a missing file or tag is Refused, damaged data Corrupt.
class ExifError : public Failure {
public:
    explicit ExifError(int code);
    int code() const { return code_; }

private:
    int code_;
};

// The TIFF 6.0 field types.
enum class TiffType : std::uint16_t {
    Byte = 1, Ascii, Short, Long, Rational, SByte, Undefined, SShort, SLong, SRational, Float, Double
};

// Size in bytes of one value of a TIFF type; 0 for a type outside TIFF 6.0.
unsigned tiffTypeSize(std::uint16_t type);

// A numerator and a denominator. RATIONAL holds unsigned 32-bit numbers and
// SRATIONAL signed ones; both fit here without changing sign.
struct TExifRational {
    std::int64_t numerator = 0;
    std::int64_t denominator = 0;
};

// "%d/%d" of the absolute numerator and denominator, preceded by "-" when
// exactly one of them is negative.
std::string rationalText(const TExifRational& value);

// One value: an integer (BYTE, SHORT, LONG and their signed kinds), a number
// (FLOAT, DOUBLE), a rational, or the bytes of an ASCII or UNDEFINED field.
using ExifValue = std::variant<std::int64_t, double, TExifRational, std::string>;

struct TEntryItem {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::uint32_t valueOffset = 0; // 0 when the values fit in the entry
    int directory = 0;
    // ASCII values as one string, UNDEFINED as one block of bytes, other types
    // one value per element; empty for a type outside TIFF 6.0.
    std::vector<ExifValue> values;
};

using TEntryItems = std::vector<TEntryItem>;

enum class ByteOrder { LittleEndian, BigEndian };

namespace detail { class ByteSource; }

class TExifInfo {
public:
    // Called with the code before an error is raised; clearing `raise` keeps
    // the reader quiet (it then holds whatever was read before the error).
    std::function<void(int code, bool& raise)> onError;
    // Called after the entry lists change.
    std::function<void()> onUpdate;

    // Reads the file: clears both lists, then finds the APP1 Exif segment among
    // the leading segments and parses it. An empty name only clears.
    // Throws ExifError: -1 no such file, -2 no Exif segment, -5 malformed data.
    void setImageFileName(const std::filesystem::path& file);
    const std::filesystem::path& imageFileName() const { return fileName_; }

    // The same reading over a JPEG held in memory.
    void readJpeg(std::span<const std::uint8_t> jpeg);

    bool hasEntry(std::uint16_t tag, int directory) const;
    // The entry of the main list, or nullptr.
    const TEntryItem* entry(std::uint16_t tag, int directory) const;

    // The i-th rational (0 to 2) of GPSLatitude or GPSLongitude.
    // Throws ExifError -7 when the tag is missing, -6 for an index outside
    // 0 to 2 or past the entry's values, -5 when the values are not rationals.
    TExifRational gpsLatitude(int i) const;
    TExifRational gpsLongitude(int i) const;

    const TEntryItems& entries() const { return entries_; }
    const TEntryItems& thumbnailEntries() const { return thumbnailEntries_; }
    ByteOrder byteOrder() const { return byteOrder_; }
    std::optional<std::uint64_t> app1Position() const { return app1Position_; }
    std::uint64_t tiffBase() const { return tiffBase_; }

private:
    void read(detail::ByteSource& source);
    void clear();
    void fail(int code) const;
    TExifRational gpsRational(std::uint16_t tag, int i) const;

    std::filesystem::path fileName_;
    TEntryItems entries_;
    TEntryItems thumbnailEntries_;
    ByteOrder byteOrder_ = ByteOrder::BigEndian;
    std::optional<std::uint64_t> app1Position_;
    std::uint64_t tiffBase_ = 0;
};

} // namespace veltora::photos
