/*
 * Tests province outlines loaded from the delivered GeoJSON file. It covers lookup by region code
 * and the point-in-province judgement with its distance tolerance. It also checks a banded
 * containment test against a plain walk over every edge, lookup of the province at a point, and
 * refusal of malformed files. All tests share one loaded copy through delivered(). Each Province
 * holds polygons, whose first ring is the outer boundary and whose later rings are holes, plus a
 * bounding box.
 */
#include "geo/ProvinceOutlines.h"

#include "base/Failure.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

namespace veltora::geo {
namespace {

const ProvinceOutlines& delivered() {
    static const ProvinceOutlines outlines = ProvinceOutlines::load(outlinesFile(VELTORA_TEST_SHARE_DIR));
    return outlines;
}

TEST(ProvinceOutlines, DeliveredFileHoldsEveryProvinceLevelRegion) {
    EXPECT_EQ(delivered().provinces().size(), 34u);
    ASSERT_NE(delivered().find("410000"), nullptr);
    EXPECT_EQ(delivered().find("410000")->name, "河南");
    // A county code resolves to its province's record, which carries the province code 410000.
    EXPECT_EQ(delivered().find("411302")->code, "410000") << "a county code finds its province";
    EXPECT_EQ(delivered().find("990000"), nullptr);
    EXPECT_EQ(delivered().find(""), nullptr);
}

// Henan's southernmost outline point lies at 115.30762 E, 31.38281 N; south of
// it is Hubei. One degree of latitude is about 111 km.
TEST(ProvinceOutlines, JudgesPositionsAgainstTheirProvinceWithATolerance) {
    struct Case {
        const char* label;
        const char* region;
        LonLat point;
        bool outside;
    };
    // The 10 km case is not judged outside but the 60 km case is, so the tolerance lies between
    // those two distances.
    const Case cases[] = {
        {"Zhengzhou in Henan", "410102", {113.65, 34.76}, false},
        {"Urumqi given as Henan", "410102", {87.6, 43.8}, true},
        {"Urumqi in Xinjiang", "650102", {87.6, 43.8}, false},
        {"10 km past the outline", "410000", {115.30762, 31.38281 - 10 / 111.2}, false},
        {"60 km past the outline", "410000", {115.30762, 31.38281 - 60 / 111.2}, true},
        {"Beijing is not Hebei", "130000", {116.40, 39.90}, true},
    };
    for (const Case& c : cases) {
        const Province* province = delivered().find(c.region);
        ASSERT_NE(province, nullptr) << c.label;
        EXPECT_EQ(liesOutside(*province, c.point), c.outside) << c.label;
    }
    // Stepping 30/111.2, about 0.27 degrees, south of Henan's southernmost point should measure
    // about 30 km outside. The 3 km margin allows for the degree-to-kilometre approximation.
    const double km = distanceOutsideKm(*delivered().find("410000"), {115.30762, 31.38281 - 30 / 111.2});
    EXPECT_NEAR(km, 30, 3);
}

// The even-odd walk over every edge, to hold the banded test against.
bool plainContains(const Province& province, LonLat p) {
    auto holds = [&](const Ring& ring) {
        bool inside = false;
        // j trails i by one and starts at the last point, so every edge is visited once, including
        // the closing edge from the last point back to the first. An empty ring runs no iteration.
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const LonLat a = ring[i], b = ring[j];
            // An edge counts when it straddles the horizontal line through p and crosses it east
            // of p. Each crossing flips the result. The straddle test excludes horizontal edges,
            // so the division never divides by zero.
            if ((a.lat > p.lat) != (b.lat > p.lat) &&
                p.lon < (b.lon - a.lon) * (p.lat - a.lat) / (b.lat - a.lat) + a.lon)
                inside = !inside;
        }
        return inside;
    };
    // A point lies in the province when some polygon's outer ring holds it and none of that
    // polygon's holes do.
    for (const Polygon& polygon : province.polygons)
        if (holds(polygon.front()) && std::none_of(polygon.begin() + 1, polygon.end(), holds))
            return true;
    return false;
}

TEST(ProvinceOutlines, BandedTestAgreesWithTheWalkOverEveryEdge) {
    // The fixed seed 7 makes the 1500 sample points per province the same on every run.
    std::mt19937 random(7);
    for (const Province& province : delivered().provinces()) {
        const Bounds& b = province.bounds;
        // Sampling the bounds widened by half a degree on each side yields points both inside and
        // outside the province.
        std::uniform_real_distribution<double> lon(b.minLon - 0.5, b.maxLon + 0.5), lat(b.minLat - 0.5, b.maxLat + 0.5);
        int inside = 0;
        for (int i = 0; i < 1500; ++i) {
            const LonLat p{lon(random), lat(random)};
            const bool expected = plainContains(province, p);
            ASSERT_EQ(contains(province, p), expected) << province.name << " " << p.lon << " " << p.lat;
            inside += expected;
        }
        // Requiring some inside points keeps the comparison from passing on samples that all lie
        // outside.
        EXPECT_GT(inside, 0) << province.name;
    }
}

TEST(ProvinceOutlines, FindsTheProvinceAtAPoint) {
    ASSERT_NE(delivered().provinceAt({116.40, 39.90}), nullptr);
    EXPECT_EQ(delivered().provinceAt({116.40, 39.90})->name, "北京");
    EXPECT_EQ(delivered().provinceAt({117.2, 39.13})->name, "天津");
    // A point in the open Pacific lies in no province and gives nullptr.
    EXPECT_EQ(delivered().provinceAt({160.0, 10.0}), nullptr);
}

TEST(ProvinceOutlines, RefusesAFileThatIsNotAnOutlineCollection) {
    const test::TestFolder folder;
    // The texts are, in order, truncated JSON, an empty feature list, a Point geometry, and a
    // polygon with a non-numeric coordinate.
    const char* const texts[] = {
        "{\"type\":\"FeatureCollection\",\"features\":[",
        "{\"type\":\"FeatureCollection\",\"features\":[]}",
        "{\"features\":[{\"properties\":{\"code\":\"410000\",\"name\":\"河南\",\"centre\":[113,34]},"
        "\"geometry\":{\"type\":\"Point\",\"coordinates\":[113,34]}}]}",
        "{\"features\":[{\"properties\":{\"code\":\"410000\",\"name\":\"河南\",\"centre\":[113,34]},"
        "\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[[113,34],[\"x\",35]]]}}]}",
    };
    for (const char* text : texts) {
        const auto file = folder.dir() / "outlines.geojson";
        // The temporary stream is flushed and closed at the end of this statement, before load
        // reads the file.
        std::ofstream(file, std::ios::binary) << text;
        try {
            ProvinceOutlines::load(file);
            ADD_FAILURE() << text;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.kind(), FailureKind::Corrupt) << text;
            EXPECT_NE(std::string(failure.what()).find("地图轮廓文件"), std::string::npos);
        }
    }
    // A missing file also throws a Failure, though its kind is not checked here.
    EXPECT_THROW(ProvinceOutlines::load(folder.dir() / "missing.geojson"), Failure);
}

} // namespace
} // namespace veltora::geo
