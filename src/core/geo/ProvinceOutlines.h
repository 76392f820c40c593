#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The outlines of China's province-level regions, for the map and for the
// check that a stored position lies in its record's province. The outlines are
// coarse (a few kilometres), so "outside" is judged with a tolerance band.
namespace veltora::geo {

struct LonLat {
    double lon = 0;
    double lat = 0;
};

using Ring = std::vector<LonLat>;

// One polygon: its outer ring, then its holes.
using Polygon = std::vector<Ring>;

struct Bounds {
    double minLon = 0, minLat = 0, maxLon = 0, maxLat = 0;
    bool contains(LonLat p) const { return p.lon >= minLon && p.lon <= maxLon && p.lat >= minLat && p.lat <= maxLat; }
};

// The edges of one ring sorted into bands of latitude, so that a point is
// tested against the few edges near its latitude instead of the whole ring.
struct RingBands {
    double minLat = 0, bandHeight = 1;
    std::vector<std::uint32_t> starts; // band b holds edges[starts[b]] up to edges[starts[b + 1]]
    std::vector<std::uint32_t> edges;  // i: the edge from point i - 1 (the last for 0) to point i
};

struct Province {
    std::string code; // six digits, "410000"
    std::string name; // short name, "河南"
    LonLat centre;    // where its label goes
    std::vector<Polygon> polygons;
    std::vector<std::vector<RingBands>> bands; // per polygon, per ring
    Bounds bounds;
};

// How far outside its province a position may lie before it counts as outside.
inline constexpr double kOutlineToleranceKm = 20.0;

// The outlines file delivered with the program, under the delivered folder.
std::filesystem::path outlinesFile(const std::filesystem::path& deliveredDir);

class ProvinceOutlines;

// The delivered outlines, read on the first call (which throws Failure when
// the file is damaged) and kept for the rest of the run.
const ProvinceOutlines& deliveredOutlines();

class ProvinceOutlines {
public:
    // Reads a GeoJSON FeatureCollection of (Multi)Polygons with the properties
    // code, name and centre. Throws Failure (Corrupt) naming the file when it
    // is not such a collection.
    static ProvinceOutlines load(const std::filesystem::path& geojson);

    const std::vector<Province>& provinces() const { return provinces_; }
    Bounds bounds() const { return bounds_; }

    // The province of a six-digit region code (its first two digits), or
    // nullptr for a code of no province.
    const Province* find(std::string_view regionCode) const;

    // The province whose outline holds the point, or nullptr.
    const Province* provinceAt(LonLat p) const;

private:
    std::vector<Province> provinces_;
    Bounds bounds_;
};

// Inside the outline (holes excluded).
bool contains(const Province& province, LonLat p);

// Kilometres from the point to the province's outline when the point lies
// outside it; 0 inside.
double distanceOutsideKm(const Province& province, LonLat p);

// The point lies more than `toleranceKm` outside the province.
bool liesOutside(const Province& province, LonLat p, double toleranceKm = kOutlineToleranceKm);

// The data checks' verdict on a record's position: the province of the
// record's region code when the point lies outside it beyond the tolerance
// band; nullptr when it lies inside, or when the code names no province.
const Province* outsideRecordProvince(const ProvinceOutlines& outlines, std::string_view regionCode, LonLat p);

// How the data checks and the editors name such a position:
// "经度 116.4074，纬度 39.9042，在河南界外 20 公里以上".
std::string outsideProvinceText(const Province& province, LonLat p);

} // namespace veltora::geo
