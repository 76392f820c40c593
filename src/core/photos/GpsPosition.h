#pragma once
#include "photos/ExifInfo.h"

#include <filesystem>
#include <string>
#include <string_view>

// Positions read from a photo's GPS tags, as the texts the editors' longitude
// and latitude fields take.
namespace veltora::photos {

// Latitudes of China: above 3.85 and below 53.55, both bounds excluded.
bool IsChinaLatitude(double value);
// Longitudes of China: above 73.55 and below 135.08, both bounds excluded.
bool IsChinaLongitude(double value);

// How a position is written: four decimals (depot entrance photo; empty text
// when out of range) or six decimals (warehouses and tanks; the depot's own
// position text when out of range).
enum class PositionDecimals { Four, Six };

// The GPS directory holds both GPSLatitude (tag 2) and GPSLongitude (tag 4).
bool HasGpsTags(const TExifInfo& reader);

// degrees + minutes / 60 + seconds / 3600. South and West (the reference tags
// "S" and "W") give negative values, which are outside the China ranges.
double positionValue(const TExifRational (&dms)[3], bool negative);

// The latitude or longitude of the reader as field text. `depotText` is the
// depot's latitude (longitude) text used in six-decimal mode when the value is
// out of range. Throws ExifError when the tag or one of its three rationals is
// missing.
std::string ExifLatitudeText(const TExifInfo& reader, PositionDecimals decimals, std::string_view depotText = {});
std::string ExifLongitudeText(const TExifInfo& reader, PositionDecimals decimals, std::string_view depotText = {});

// A value written with the given decimals ("#.0000" or "#.000000": no leading
// zero before the point).
std::string positionText(double value, PositionDecimals decimals);

// What a chosen photo says about its position.
struct PhotoPosition {
    enum class Kind {
        Found,      // both texts in range
        Missing,    // no GPS tags, or the photo cannot be read
        OutOfRange, // GPS tags outside the ranges above (South, West or far away)
    };
    Kind kind = Kind::Missing;
    std::string latitude; // empty unless Found
    std::string longitude;
};

// Reads the position of a chosen photo as the editors' field texts.
PhotoPosition readPhotoPosition(const std::filesystem::path& photo, PositionDecimals decimals);

} // namespace veltora::photos
