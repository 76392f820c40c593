/*
 * Checks that positionDoubts flags a point lying well outside its region's province, or farther
 * than an allowed distance from its depot, and that doubtsText renders each doubt as one line of
 * text. Each case builds an ExpectedPlace from a region code, a stored depot position and an
 * allowed distance. It then judges the point against outlines loaded once from the test share
 * folder. Finally it compares both the any() flag and the rendered text. Test points at exact
 * distances are made by offsetting degrees on a sphere.
 */
#include "geo/PositionDoubts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace veltora::geo {
namespace {

const ProvinceOutlines& delivered() {
    // The static local loads the outlines file on the first call and hands the same object to
    // every later case.
    static const ProvinceOutlines outlines = ProvinceOutlines::load(outlinesFile(VELTORA_TEST_SHARE_DIR));
    return outlines;
}

constexpr LonLat kZhengzhou{113.65, 34.76};
constexpr LonLat kBeijing{116.4074, 39.9042};
// Kilometres per degree of arc on a sphere of radius 6371 km, about 111.19. Moving 5.01 km north
// therefore adds about 0.04506 degrees of latitude.
constexpr double kKmPerDegree = 6371.0 * std::numbers::pi / 180.0;

LonLat north(LonLat from, double km) { return {from.lon, from.lat + km / kKmPerDegree}; }
LonLat east(LonLat from, double km) {
    // A degree of longitude shrinks with the cosine of latitude. At 34.76 degrees that factor is
    // about 0.8215, so 5.01 km east adds about 0.0548 degrees.
    return {from.lon + km / (kKmPerDegree * std::cos(from.lat * std::numbers::pi / 180.0)), from.lat};
}

StoredPosition known(LonLat at) { return {PositionState::Known, at}; }

TEST(PositionDoubts, JudgesProvinceAndDistanceFromTheDepot) {
    struct Case {
        const char* label;
        LonLat at;
        const char* region;
        StoredPosition depot;
        const char* text; // "" when nothing is in doubt
    };
    const Case cases[] = {
        {"inside its province", kZhengzhou, "410105", {}, ""},
        {"a Henan record in Beijing", kBeijing, "410105", {}, "经度 116.4074，纬度 39.9042，在河南界外 20 公里以上"},
        {"a Henan record in Hebei", {114.51, 38.04}, "410105", {}, "经度 114.5100，纬度 38.0400，在河南界外 20 公里以上"},
        {"Beijing lies in Hebei's outline, not in Hebei", kBeijing, "130102", {}, "经度 116.4074，纬度 39.9042，在河北界外 20 公里以上"},
        {"a region of no province has no outline", kBeijing, "990000", {}, ""},
        {"no region at all", kBeijing, "", {}, ""},
        {"4.99 km north of the depot", north(kZhengzhou, 4.99), "410105", known(kZhengzhou), ""},
        {"5.01 km north of the depot", north(kZhengzhou, 5.01), "410105", known(kZhengzhou), "距库区 5.01 公里，超过 5 公里"},
        {"5.01 km east of the depot", east(kZhengzhou, 5.01), "410105", known(kZhengzhou), "距库区 5.01 公里，超过 5 公里"},
        {"a depot without position", north(kZhengzhou, 50), "410105", {}, ""},
        {"a depot with an unreadable position", north(kZhengzhou, 50), "410105", {PositionState::Unreadable, {}}, ""},
        {"outside the province and far from the depot", kBeijing, "410105", known(kZhengzhou),
         "经度 116.4074，纬度 39.9042，在河南界外 20 公里以上\n距库区 622 公里，超过 5 公里"},
    };
    for (const Case& c : cases) {
        // The allowed distance is 5 km, so the 4.99 km and 5.01 km cases lie on either side of it.
        const ExpectedPlace expected{c.region, c.depot, 5};
        const PositionDoubts doubts = positionDoubts(c.at, expected, delivered());
        // An empty expected text stands for no doubt, so the any() flag and the text must agree
        // case by case.
        EXPECT_EQ(doubts.any(), *c.text != '\0') << c.label;
        EXPECT_EQ(doubtsText(doubts, c.at, expected), c.text) << c.label;
    }
}

TEST(PositionDoubts, TheAllowedDistanceIsASetting) {
    const ExpectedPlace near{"410105", known(kZhengzhou), 0.5};
    const PositionDoubts doubts = positionDoubts(north(kZhengzhou, 0.8), near, delivered());
    // depotDistanceKm is filled only because 0.8 km exceeds the 0.5 km allowed here. The 1e-9
    // tolerance requires the distance to be measured on the same 6371 km sphere that north() uses.
    ASSERT_TRUE(doubts.depotDistanceKm);
    EXPECT_NEAR(*doubts.depotDistanceKm, 0.8, 1e-9);
    EXPECT_EQ(doubtsText(doubts, north(kZhengzhou, 0.8), near), "距库区 0.8 公里，超过 0.5 公里");
}

} // namespace
} // namespace veltora::geo
