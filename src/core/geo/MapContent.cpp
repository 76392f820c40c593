/*
 * Turns one scope's survey points into what a map draws. prepareMap loads the points, centres a
 * projection on the scope's province or the country, projects the placed points and records the
 * doubtful ones. It also splits the placed points into depot and child cluster sets and chooses
 * the extent. shownClusters and clusterAt then work on that prepared content for a given view: the
 * first lists the clusters inside the picture, and the second hit-tests a screen position among
 * them.
 */
#include "geo/MapContent.h"

#include <algorithm>
#include <limits>

namespace veltora::geo {

namespace {

// The outline bounds of the provinces a scope lies in.
Bounds scopeOutlineBounds(const MapScope& scope, const ProvinceOutlines& outlines) {
    // A prefix such as "32" is looked up as "320000"; when no outline carries that code, or the
    // prefix is empty, the bounds of all outlines serve.
    if (!scope.regionPrefix.empty())
        if (const Province* province = outlines.find(scope.regionPrefix + "0000"))
            return province->bounds;
    return outlines.bounds();
}

} // namespace

MapContent prepareMap(db::Database& db, const MapScope& scope, const ProvinceOutlines& outlines) {
    MapContent map;
    map.scope = scope;
    map.points = loadMapPoints(db, scope, outlines);
    const Bounds area = scopeOutlineBounds(scope, outlines);
    map.projection = Projection::centredOn(area);
    map.extent = map.projection.toPlaneRect(area);

    const auto& points = map.points.points;
    std::vector<ClusterInput> depots, children;
    // Starting inverted lets the first undoubted point's min and max become the rectangle itself.
    PlaneRect placed{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                     std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    bool anyPlaced = false;
    map.plane.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const MapPoint& p = points[i];
        // Doubtful points are listed before the placed check, so unplaced ones (missing or
        // unreadable positions) are included too.
        if (p.doubt != Doubt::None)
            map.doubtful.push_back(std::uint32_t(i));
        if (!p.placed())
            continue;
        const PlanePoint at = map.projection.toPlane(p.at);
        map.plane[i] = at;
        (p.kind == PointKind::Depot ? depots : children).push_back({at, std::uint32_t(i), p.doubt != Doubt::None});
        if (p.doubt == Doubt::None) {
            anyPlaced = true;
            placed = {std::min(placed.left, at.x), std::min(placed.top, at.y), std::max(placed.right, at.x),
                      std::max(placed.bottom, at.y)};
        }
    }
    // A region narrower than a province, and an enterprise's own depots, fit
    // their own points; a province or the country keeps its outline in view.
    if (anyPlaced && (scope.regionPrefix.size() > 2 || scope.ownDepots))
        map.extent = placed;
    map.depots = PointClusters(depots);
    map.children = PointClusters(children);
    return map;
}

std::vector<ShownCluster> shownClusters(const MapContent& map, const MapView& view, double marginPx) {
    const double margin = marginPx / view.pixelsPerKm();
    PlaneRect area = view.visible();
    area = {area.left - margin, area.top - margin, area.right + margin, area.bottom + margin};
    // At 20 pixels per km a 36-pixel cell is 1.8 km wide.
    const double cellKm = MapContent::kClusterCellPx / view.pixelsPerKm();
    std::vector<ShownCluster> shown;
    auto add = [&](const PointClusters& clusters, bool children) {
        for (const Cluster& c : clusters.clustersFor(cellKm))
            if (area.contains(c.at))
                shown.push_back({&c, children, view.toScreen(c.at)});
    };
    add(map.depots, false);
    if (view.pixelsPerKm() >= MapContent::kChildrenFromPixelsPerKm)
        add(map.children, true);
    return shown;
}

std::optional<ShownCluster> clusterAt(const MapContent& map, const MapView& view, PlanePoint screen,
                                      double radiusPx) {
    std::optional<ShownCluster> nearest;
    // Squared distances avoid square roots; a 10-pixel radius becomes 100.
    double best = radiusPx * radiusPx;
    for (const ShownCluster& s : shownClusters(map, view)) {
        const double dx = s.screen.x - screen.x, dy = s.screen.y - screen.y;
        // Warehouses and tanks sit on top of their depot: prefer them on a tie.
        const double d = dx * dx + dy * dy - (s.children ? 0.25 : 0);
        if (d <= best) {
            best = d;
            nearest = s;
        }
    }
    return nearest;
}

} // namespace veltora::geo
