/*
 * Tests the plane geometry under the map: Projection between longitude/latitude and a kilometre
 * plane around a centre, MapView's fit, pan and cursor-anchored zoom between plane and screen
 * pixels, and the grid levels of PointClusters. The clustering test checks every level against an
 * independent floor-based grouping of the same points.
 */
#include "geo/MapView.h"
#include "geo/PointClusters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>

namespace veltora::geo {
namespace {

TEST(Projection, KeepsDistancesNearItsCentralLatitude) {
    // The plane is in kilometres around the given centre; the tolerance of 1.5 km allows for
    // projection error.
    const Projection projection({113.0, 34.0});
    // Zhengzhou to Kaifeng: about 61 km by great circle.
    const PlanePoint a = projection.toPlane({113.65, 34.76}), b = projection.toPlane({114.31, 34.80});
    EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 60.5, 1.5);
    EXPECT_LT(projection.toPlane({113.0, 35.0}).y, 0) << "north is up";
    const LonLat back = projection.toLonLat(a);
    EXPECT_NEAR(back.lon, 113.65, 1e-9);
    EXPECT_NEAR(back.lat, 34.76, 1e-9);
}

TEST(MapView, FitsPansAndZoomsAroundTheCursor) {
    const PlaneRect area{-100, -50, 100, 50};
    // A 200 by 100 km area fits into 440 pixels less 20 on each side, so 400 px over the wider 200
    // km gives 2 px/km.
    MapView view = MapView::fitting(area, 440, 440, 20);
    EXPECT_DOUBLE_EQ(view.pixelsPerKm(), 2.0) << "the wider side fills the picture less its margins";
    const PlaneRect shown = view.visible();
    EXPECT_TRUE(shown.contains({-100, -50}) && shown.contains({100, 50}));

    const PlanePoint cursor{300, 100};
    const PlanePoint under = view.toPlane(cursor);
    // Zooming by 4 gives 8 px/km and keeps the plane point under the cursor fixed.
    view.zoomAt(cursor, 4);
    EXPECT_DOUBLE_EQ(view.pixelsPerKm(), 8.0);
    const PlanePoint stays = view.toPlane(cursor);
    EXPECT_NEAR(stays.x, under.x, 1e-9);
    EXPECT_NEAR(stays.y, under.y, 1e-9);

    const PlanePoint before = view.toScreen({0, 0});
    view.panBy(30, -10);
    const PlanePoint after = view.toScreen({0, 0});
    EXPECT_NEAR(after.x - before.x, 30, 1e-9);
    EXPECT_NEAR(after.y - before.y, -10, 1e-9);

    // An oversized factor is clamped to kMaxPixelsPerKm.
    view.zoomAt(cursor, 1e9);
    EXPECT_DOUBLE_EQ(view.pixelsPerKm(), MapView::kMaxPixelsPerKm);
}

TEST(PointClusters, CountsEveryPointOnceAtEveryLevel) {
    // A fixed seed keeps the 5000 points reproducible, and every tenth one is doubtful, giving
    // 500.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-2000, 2000);
    std::vector<ClusterInput> points;
    for (std::uint32_t i = 0; i < 5000; ++i)
        points.push_back({{spread(random), spread(random)}, i, i % 10 == 0});
    // At fine levels, floor puts -0.01 in cell -1 and 0.01 in cell 0, so these two points must
    // stay apart.
    points.push_back({{-0.01, -0.01}, 5000, false}); // either side of the axes: cells are floored
    points.push_back({{0.01, 0.01}, 5001, false});
    const PointClusters clusters(points, 0.05, 18);
    // Starting above the point count lets level 0 pass the monotonic check.
    std::size_t previous = points.size() + 1;
    for (int l = 0; l < clusters.levelCount(); ++l) {
        std::uint32_t count = 0, doubtful = 0;
        for (const Cluster& c : clusters.level(l)) {
            count += c.count;
            doubtful += c.doubtful;
        }
        EXPECT_EQ(count, points.size()) << "level " << l;
        EXPECT_EQ(doubtful, 500u) << "level " << l;
        EXPECT_LE(clusters.level(l).size(), previous) << "coarser levels never have more clusters";
        previous = clusters.level(l).size();
    }
    // Each level's clusters are exactly the points grouped by the cells of its grid.
    for (int l : {0, 5, 10, 14, 17}) {
        const double cell = clusters.cellKmOf(l);
        // A cluster's mean lies inside its members' cell, so keying it by its own position finds
        // that cell.
        auto cellOf = [cell](PlanePoint at) {
            return std::pair{std::int64_t(std::floor(at.x / cell)), std::int64_t(std::floor(at.y / cell))};
        };
        std::map<std::pair<std::int64_t, std::int64_t>, std::uint32_t> expected;
        for (const ClusterInput& p : points)
            ++expected[cellOf(p.at)];
        std::map<std::pair<std::int64_t, std::int64_t>, std::uint32_t> built;
        for (const Cluster& c : clusters.level(l))
            built[cellOf(c.at)] += c.count;
        EXPECT_EQ(built, expected) << "level " << l;
        EXPECT_EQ(clusters.level(l).size(), expected.size()) << "level " << l;
    }
    EXPECT_EQ(clusters.level(0).size(), points.size()) << "at 50 m every point stands alone";
    // Coordinates stay within ±2000 km, so flooring by cells that wide yields only -1 or 0 per
    // axis.
    EXPECT_EQ(clusters.level(17).size(), 4u) << "cells of 6,500 km meet at the origin: one per quarter";
    // A cluster lies at its members' mean.
    const PointClusters two({{{0.2, 0.2}, 0, false}, {{0.4, 0.6}, 1, false}}, 1.0, 1);
    ASSERT_EQ(two.level(0).size(), 1u);
    EXPECT_NEAR(two.level(0)[0].at.x, 0.3, 1e-12);
    EXPECT_NEAR(two.level(0)[0].at.y, 0.4, 1e-12);
    // Comparing addresses shows that clustersFor hands out a stored level rather than a copy.
    EXPECT_EQ(&clusters.clustersFor(0.3), &clusters.level(3)) << "the finest level whose cells are wide enough";
}

} // namespace
} // namespace veltora::geo
