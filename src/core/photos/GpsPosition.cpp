/*
 * Turns the degree/minute/second rationals of the GPS latitude and longitude tags into signed
 * decimal degrees, checks them against the China ranges and writes them as field text. readValue
 * combines three rationals through positionValue, taking the sign from the reference tag.
 * fieldText or readPhotoPosition then chooses what an out-of-range value becomes.
 */
#include "photos/GpsPosition.h"

#include <cmath>
#include <cstdio>

namespace veltora::photos {

namespace {

double quotient(const TExifRational& r)
{
    return static_cast<double>(r.numerator) / static_cast<double>(r.denominator);
}

// Negative only when the first value is a string starting with the given letter; a missing tag, an
// empty string or any other letter counts as positive.
bool hasReference(const TExifInfo& reader, std::uint16_t tag, char negativeLetter)
{
    const TEntryItem* e = reader.entry(tag, kGpsIfd);
    if (!e || e->values.empty())
        return false;
    const auto* text = std::get_if<std::string>(&e->values.front());
    return text && !text->empty() && (*text)[0] == negativeLetter;
}

template <typename Get>
double readValue(const TExifInfo& reader, Get get, std::uint16_t referenceTag, char negativeLetter)
{
    TExifRational dms[3] = {get(0), get(1), get(2)};
    return positionValue(dms, hasReference(reader, referenceTag, negativeLetter));
}

// In six-decimal mode depotText is returned as passed, so the empty default also yields an empty
// text.
std::string fieldText(double value, bool inRange, PositionDecimals decimals, std::string_view depotText)
{
    if (inRange)
        return positionText(value, decimals);
    return decimals == PositionDecimals::Four ? std::string() : std::string(depotText);
}

} // namespace

bool IsChinaLatitude(double value) { return value > 3.85 && value < 53.55; }
bool IsChinaLongitude(double value) { return value > 73.55 && value < 135.08; }

bool HasGpsTags(const TExifInfo& reader)
{
    return reader.hasEntry(kTagGpsLatitude, kGpsIfd) && reader.hasEntry(kTagGpsLongitude, kGpsIfd);
}

double positionValue(const TExifRational (&dms)[3], bool negative)
{
    double value = quotient(dms[0]) + quotient(dms[1]) / 60 + quotient(dms[2]) / 60 / 60;
    return negative ? -value : value;
}

std::string positionText(double value, PositionDecimals decimals)
{
    char buffer[64];
    // 0.5 in four decimals prints "0.5000", trimmed below to ".5000"; -0.25 becomes "-.2500".
    std::snprintf(buffer, sizeof buffer, decimals == PositionDecimals::Four ? "%.4f" : "%.6f", value);
    std::string text = buffer;
    // "#.0000" writes no zero before the point.
    if (text.starts_with("0."))
        text.erase(0, 1);
    else if (text.starts_with("-0."))
        text.erase(1, 1);
    return text;
}

std::string ExifLatitudeText(const TExifInfo& reader, PositionDecimals decimals, std::string_view depotText)
{
    double value = readValue(reader, [&](int i) { return reader.gpsLatitude(i); }, kTagGpsLatitudeRef, 'S');
    return fieldText(value, IsChinaLatitude(value), decimals, depotText);
}

std::string ExifLongitudeText(const TExifInfo& reader, PositionDecimals decimals, std::string_view depotText)
{
    double value = readValue(reader, [&](int i) { return reader.gpsLongitude(i); }, kTagGpsLongitudeRef, 'W');
    return fieldText(value, IsChinaLongitude(value), decimals, depotText);
}

PhotoPosition readPhotoPosition(const std::filesystem::path& photo, PositionDecimals decimals)
{
    try {
        TExifInfo reader;
        reader.setImageFileName(photo);
        if (!HasGpsTags(reader))
            return {};
        const double latitude =
            readValue(reader, [&](int i) { return reader.gpsLatitude(i); }, kTagGpsLatitudeRef, 'S');
        const double longitude =
            readValue(reader, [&](int i) { return reader.gpsLongitude(i); }, kTagGpsLongitudeRef, 'W');
        // Both values must be in range; a southern latitude such as -30 makes the whole result
        // OutOfRange with empty texts.
        if (!IsChinaLatitude(latitude) || !IsChinaLongitude(longitude))
            return {PhotoPosition::Kind::OutOfRange, {}, {}};
        return {PhotoPosition::Kind::Found, positionText(latitude, decimals), positionText(longitude, decimals)};
    } catch (const ExifError&) {
        return {};
    }
}

} // namespace veltora::photos
