#pragma once
#include "geo/MapPoints.h"
#include "geo/MapView.h"
#include "geo/PointClusters.h"

#include <optional>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::geo {

// Everything a picture of one scope draws besides the outlines, prepared
// once: the points, their places on the plane, their clusters, and the area
// that "fit to scope" shows.
struct MapContent {
    MapScope scope;
    MapPoints points;
    Projection projection;
    PlaneRect extent;
    std::vector<PlanePoint> plane;     // one per point; meaningful for placed points
    PointClusters depots;              // placed depots
    PointClusters children;            // placed warehouses and tanks
    std::vector<std::uint32_t> doubtful; // indexes of the doubtful points, depots first

    // Warehouses and tanks appear from this scale on (a picture about 40 km wide).
    static constexpr double kChildrenFromPixelsPerKm = 20;
    // Points closer than this on the screen gather into one cluster.
    static constexpr double kClusterCellPx = 36;
};

// A cluster a picture shows, and whether it gathers warehouses and tanks.
struct ShownCluster {
    const Cluster* cluster = nullptr;
    bool children = false;
    PlanePoint screen;
};

// The clusters of the view: the depots' level whose cells are about
// kClusterCellPx wide, and the warehouses' and tanks' from
// kChildrenFromPixelsPerKm on, those outside the picture (by `marginPx`) left out.
std::vector<ShownCluster> shownClusters(const MapContent& map, const MapView& view, double marginPx = 20);

// The shown cluster whose centre lies nearest `screen` within `radiusPx`.
std::optional<ShownCluster> clusterAt(const MapContent& map, const MapView& view, PlanePoint screen,
                                      double radiusPx = 10);

// The projection is centred on the scope's own area (its province, or the
// country), and the extent is the placed, undoubted points' bounds (for a
// region below a province and for an enterprise's own depots), or the
// scope's provinces.
MapContent prepareMap(db::Database& db, const MapScope& scope, const ProvinceOutlines& outlines);

} // namespace veltora::geo
