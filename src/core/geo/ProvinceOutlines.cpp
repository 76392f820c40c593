/*
 * Loads province outlines from a GeoJSON FeatureCollection and judges whether a position lies
 * inside a province or beyond its tolerance band. load parses each feature into a Province with
 * its polygons, a bounding box and latitude bands for each ring, and widens the collection's
 * bounds. contains checks the box first, then each polygon's outer ring and holes with a banded
 * even-odd test. liesOutside and outsideRecordProvince add the distance tolerance on top of that.
 * deliveredOutlines loads the delivered file on its first call and keeps it.
 */
#include "geo/ProvinceOutlines.h"

#include "base/Failure.h"
#include "shell/ProgramFolder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <numbers>

namespace veltora::geo {

namespace {

using nlohmann::json;

constexpr double kEarthRadiusKm = 6371.0;

// The message for users names the file; the technical reason goes into the detail.
Failure badFile(const std::filesystem::path& file, const std::string& detail) {
    return Failure(FailureKind::Corrupt, "地图轮廓文件“" + file.string() + "”已损坏，无法读取。", detail);
}

LonLat pointOf(const json& pair) {
    // Members after the first two, such as an altitude, are accepted and ignored.
    if (!pair.is_array() || pair.size() < 2 || !pair[0].is_number() || !pair[1].is_number())
        throw Failure(FailureKind::Corrupt, "a coordinate is not a [lon, lat] pair");
    return {pair[0].get<double>(), pair[1].get<double>()};
}

Polygon polygonOf(const json& rings) {
    // Shape errors are thrown as Failures, which load catches and rethrows as a bad-file failure.
    if (!rings.is_array() || rings.empty())
        throw Failure(FailureKind::Corrupt, "a polygon has no rings");
    Polygon polygon;
    for (const json& ring : rings) {
        if (!ring.is_array() || ring.size() < 3)
            throw Failure(FailureKind::Corrupt, "a ring has fewer than three points");
        Ring points;
        points.reserve(ring.size());
        for (const json& pair : ring)
            points.push_back(pointOf(pair));
        polygon.push_back(std::move(points));
    }
    return polygon;
}

void widen(Bounds& bounds, LonLat p) {
    bounds.minLon = std::min(bounds.minLon, p.lon);
    bounds.maxLon = std::max(bounds.maxLon, p.lon);
    bounds.minLat = std::min(bounds.minLat, p.lat);
    bounds.maxLat = std::max(bounds.maxLat, p.lat);
}

// The minimum sides start at the largest double and the maximum sides at the lowest, so the first
// widen sets all four sides to that point.
constexpr Bounds kEmptyBounds{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};

// Splits the ring's latitude range into bands and lists, for each band, the edges whose latitude
// span reaches it, so a crossing test walks only one band's edges.
RingBands bandsOf(const Ring& ring) {
    RingBands bands;
    double maxLat = ring.front().lat;
    bands.minLat = maxLat;
    for (LonLat p : ring) {
        bands.minLat = std::min(bands.minLat, p.lat);
        maxLat = std::max(maxLat, p.lat);
    }
    // About one band per four points, at least one: a 3-point ring gets 1 band, a 400-point ring
    // 100.
    const std::size_t count = std::max<std::size_t>(1, ring.size() / 4);
    // A ring with no latitude extent would give zero height; the 1e-9 floor keeps later divisions
    // finite.
    bands.bandHeight = std::max(maxLat - bands.minLat, 1e-9) / double(count);
    auto bandOf = [&](double lat) {
        // Latitudes are clamped to the first and last band: with minLat 30, height 0.5 and 10
        // bands, 32.3 falls in band 4, and the top latitude 35 would give 10 and is clamped to 9.
        return std::min(count - 1, std::size_t(std::max(0.0, (lat - bands.minLat) / bands.bandHeight)));
    };
    std::vector<std::vector<std::uint32_t>> lists(count);
    // Edge i joins point j = i − 1 to point i, and for i = 0 point j is the last point, which
    // closes the ring without a repeated point.
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const auto [low, high] = std::minmax(ring[i].lat, ring[j].lat);
        // An edge spanning several bands is listed in each of them.
        for (std::size_t b = bandOf(low); b <= bandOf(high); ++b)
            lists[b].push_back(std::uint32_t(i));
    }
    bands.starts.reserve(count + 1);
    // The lists are flattened into one array: band b's edges are edges[starts[b]] up to
    // edges[starts[b+1]], which is why one extra start follows the loop.
    for (const auto& list : lists) {
        bands.starts.push_back(std::uint32_t(bands.edges.size()));
        bands.edges.insert(bands.edges.end(), list.begin(), list.end());
    }
    bands.starts.push_back(std::uint32_t(bands.edges.size()));
    return bands;
}

Province provinceOf(const json& feature) {
    const json& properties = feature.at("properties");
    const json& geometry = feature.at("geometry");
    Province province;
    province.code = properties.at("code").get<std::string>();
    province.name = properties.at("name").get<std::string>();
    province.centre = pointOf(properties.at("centre"));
    const std::string type = geometry.at("type").get<std::string>();
    const json& coordinates = geometry.at("coordinates");
    if (type == "Polygon") {
        province.polygons.push_back(polygonOf(coordinates));
    } else if (type == "MultiPolygon") {
        for (const json& polygon : coordinates)
            province.polygons.push_back(polygonOf(polygon));
    } else {
        throw Failure(FailureKind::Corrupt, "geometry type " + type);
    }
    // The code must have exactly six characters; find compares only its first two.
    if (province.code.size() != 6 || province.polygons.empty())
        throw Failure(FailureKind::Corrupt, "province " + province.code + " has no six-digit code or no outline");
    province.bounds = kEmptyBounds;
    for (const Polygon& polygon : province.polygons) {
        // Only outer rings widen the bounds, since holes lie inside them.
        for (LonLat p : polygon.front())
            widen(province.bounds, p);
        // bands[k][r] belongs to polygons[k][r]; contains depends on that pairing.
        auto& bands = province.bands.emplace_back();
        for (const Ring& ring : polygon)
            bands.push_back(bandsOf(ring));
    }
    return province;
}

// Even-odd crossing test over the edges of the point's latitude band.
bool ringHolds(const Ring& ring, const RingBands& bands, LonLat p) {
    const double offset = (p.lat - bands.minLat) / bands.bandHeight;
    const std::size_t count = bands.starts.size() - 1;
    // Points below the ring's lowest latitude or above its highest lie outside it; an offset equal
    // to count is the top edge and uses the last band.
    if (offset < 0 || offset > double(count))
        return false;
    const std::size_t band = std::min(count - 1, std::size_t(offset));
    bool inside = false;
    for (std::uint32_t k = bands.starts[band]; k < bands.starts[band + 1]; ++k) {
        const std::size_t i = bands.edges[k];
        // Same pairing as in bandsOf: point i and the point before it, wrapping at 0.
        const LonLat a = ring[i], b = ring[i == 0 ? ring.size() - 1 : i - 1];
        // The eastward ray crosses the edge when the edge straddles the point's latitude and the
        // crossing lies east of the point. The straddle test is half-open, so a shared vertex
        // counts once. An odd number of crossings means inside.
        if ((a.lat > p.lat) != (b.lat > p.lat) && p.lon < (b.lon - a.lon) * (p.lat - a.lat) / (b.lat - a.lat) + a.lon)
            inside = !inside;
    }
    return inside;
}

// Distance to a segment on a plane tangent at the point: exact enough for the
// tens of kilometres the tolerance band is about.
double segmentDistanceKm(LonLat p, LonLat a, LonLat b) {
    const double kmPerDegree = kEarthRadiusKm * std::numbers::pi / 180.0;
    const double xScale = kmPerDegree * std::cos(p.lat * std::numbers::pi / 180.0);
    const double ax = (a.lon - p.lon) * xScale, ay = (a.lat - p.lat) * kmPerDegree;
    const double bx = (b.lon - p.lon) * xScale, by = (b.lat - p.lat) * kmPerDegree;
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    // t places the nearest point on the segment, clamped to its ends; a zero-length segment uses
    // its first end.
    const double t = length2 > 0 ? std::clamp(-(ax * dx + ay * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(ax + t * dx, ay + t * dy);
}

} // namespace

std::filesystem::path outlinesFile(const std::filesystem::path& deliveredDir) {
    return deliveredDir / "map" / "china-provinces.geojson";
}

ProvinceOutlines ProvinceOutlines::load(const std::filesystem::path& geojson) {
    std::ifstream in(geojson, std::ios::binary);
    // A missing file is a Refused failure; any JSON or shape error after this becomes a Corrupt
    // one naming the file.
    if (!in)
        throw Failure(FailureKind::Refused, "找不到地图轮廓文件“" + geojson.string() + "”。");
    ProvinceOutlines outlines;
    outlines.bounds_ = kEmptyBounds;
    try {
        const json collection = json::parse(in);
        for (const json& feature : collection.at("features")) {
            outlines.provinces_.push_back(provinceOf(feature));
            const Bounds& b = outlines.provinces_.back().bounds;
            // A province's two corners are enough to widen the overall bounds.
            widen(outlines.bounds_, {b.minLon, b.minLat});
            widen(outlines.bounds_, {b.maxLon, b.maxLat});
        }
    } catch (const json::exception& e) {
        throw badFile(geojson, e.what());
    } catch (const Failure& e) {
        throw badFile(geojson, e.what());
    }
    // Rejecting an empty collection means every loaded outline has at least one province.
    if (outlines.provinces_.empty())
        throw badFile(geojson, "no features");
    return outlines;
}

const Province* ProvinceOutlines::find(std::string_view regionCode) const {
    // Only the first two digits are compared, so "410102" finds the province coded "410000"; the
    // first match in file order wins.
    if (regionCode.size() < 2)
        return nullptr;
    const auto it = std::find_if(provinces_.begin(), provinces_.end(), [&](const Province& province) {
        return province.code.compare(0, 2, regionCode.substr(0, 2)) == 0;
    });
    return it == provinces_.end() ? nullptr : &*it;
}

// Provinces are tried in file order and the first whose outline holds the point is returned; null
// when none does.
const Province* ProvinceOutlines::provinceAt(LonLat p) const {
    for (const Province& province : provinces_)
        if (contains(province, p))
            return &province;
    return nullptr;
}

bool contains(const Province& province, LonLat p) {
    if (!province.bounds.contains(p))
        return false;
    for (std::size_t k = 0; k < province.polygons.size(); ++k) {
        const Polygon& polygon = province.polygons[k];
        const auto& bands = province.bands[k];
        // The point is inside a polygon when the outer ring holds it and no hole does; any one
        // polygon of a multi-polygon province is enough.
        if (!ringHolds(polygon.front(), bands.front(), p))
            continue;
        bool inHole = false;
        for (std::size_t r = 1; r < polygon.size() && !inHole; ++r)
            inHole = ringHolds(polygon[r], bands[r], p);
        if (!inHole)
            return true;
    }
    return false;
}

double distanceOutsideKm(const Province& province, LonLat p) {
    if (contains(province, p))
        return 0;
    // Every edge of every ring counts, holes included, so a point inside a hole gets its distance
    // to the hole's border.
    double nearest = std::numeric_limits<double>::max();
    for (const Polygon& polygon : province.polygons)
        for (const Ring& ring : polygon)
            for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
                nearest = std::min(nearest, segmentDistanceKm(p, ring[j], ring[i]));
    return nearest;
}

bool liesOutside(const Province& province, LonLat p, double toleranceKm) {
    if (contains(province, p))
        return false;
    // A point far beyond the bounds needs no walk along the outline.
    const double kmPerDegree = kEarthRadiusKm * std::numbers::pi / 180.0;
    // The margin in degrees covers toleranceKm even where a degree of longitude is half its
    // equatorial length; a 20 km tolerance gives about 0.36°. The same margin is used for
    // latitude.
    const double margin = toleranceKm / (kmPerDegree * 0.5); // cos(60°): China lies below 54° N
    const Bounds& b = province.bounds;
    if (p.lon < b.minLon - margin || p.lon > b.maxLon + margin || p.lat < b.minLat - margin || p.lat > b.maxLat + margin)
        return true;
    // The distance must exceed the tolerance, so a point exactly toleranceKm away is not outside.
    return distanceOutsideKm(province, p) > toleranceKm;
}

const Province* outsideRecordProvince(const ProvinceOutlines& outlines, std::string_view regionCode, LonLat p) {
    // A region code shorter than two characters or matching no province yields null, so it raises
    // no doubt.
    const Province* province = outlines.find(regionCode);
    return province && liesOutside(*province, p) ? province : nullptr;
}

std::string outsideProvinceText(const Province& province, LonLat p) {
    char text[160];
    // The text gives the tolerance rounded to whole kilometres, not the distance that was
    // measured.
    std::snprintf(text, sizeof text, "经度 %.4f，纬度 %.4f，在%s界外 %.0f 公里以上", p.lon, p.lat, province.name.c_str(),
                  kOutlineToleranceKm);
    return text;
}

const ProvinceOutlines& deliveredOutlines() {
    // The function-local static is loaded on the first call; if load throws, the next call tries
    // again.
    static const ProvinceOutlines outlines = ProvinceOutlines::load(outlinesFile(shell::deliveredDir()));
    return outlines;
}

} // namespace veltora::geo
