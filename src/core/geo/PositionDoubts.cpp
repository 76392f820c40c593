/*
 * Finds the two doubts a record's editor raises about a position, that it lies outside its
 * province or too far from its depot, and puts them into words. positionDoubts fills a
 * PositionDoubts, using the province check and the great-circle distanceKm. doubtsText turns the
 * result into one line per doubt.
 */
#include "geo/PositionDoubts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace veltora::geo {

namespace {

constexpr double kEarthRadiusKm = 6371.0;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Three significant digits, whole kilometres from 100 on: "5", "5.01", "0.5", "1234".
std::string kilometres(double km)
{
    char text[32];
    // Below 100 km "%.3g" gives three significant digits without trailing zeros; from 100 on
    // "%.0f" rounds to whole kilometres, so 1234.4 becomes "1234".
    std::snprintf(text, sizeof text, km >= 100 ? "%.0f" : "%.3g", km);
    return text;
}

} // namespace

double distanceKm(LonLat a, LonLat b)
{
    const double dLat = radians(b.lat - a.lat), dLon = radians(b.lon - a.lon);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(radians(a.lat)) * std::cos(radians(b.lat)) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Haversine formula; clamping sqrt(h) to 1 keeps asin defined when rounding pushes it just
    // above 1 for nearly opposite points.
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

PositionDoubts positionDoubts(LonLat at, const ExpectedPlace& expected, const ProvinceOutlines& outlines)
{
    PositionDoubts doubts;
    doubts.outsideProvince = outsideRecordProvince(outlines, expected.regionCode, at);
    if (expected.depot.state == PositionState::Known) {
        const double km = distanceKm(at, expected.depot.at);
        // Only a distance strictly above the limit is kept, so exactly 5 km with the default limit
        // raises no doubt.
        if (km > expected.maxDepotDistanceKm)
            doubts.depotDistanceKm = km;
    }
    return doubts;
}

std::string doubtsText(const PositionDoubts& doubts, LonLat at, const ExpectedPlace& expected)
{
    std::string text;
    if (doubts.outsideProvince)
        text = outsideProvinceText(*doubts.outsideProvince, at);
    if (doubts.depotDistanceKm) {
        // A newline goes before this line only when the province line was written.
        text += (text.empty() ? "" : "\n") + std::string("距库区 ") + kilometres(*doubts.depotDistanceKm) +
                " 公里，超过 " + kilometres(expected.maxDepotDistanceKm) + " 公里";
    }
    return text;
}

} // namespace veltora::geo
