#pragma once
#include "geo/MapView.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace veltora::geo {

// Points gathered into the cells of a square grid.
// One point to gather: where it lies, which point it is, whether it is doubtful.
struct ClusterInput {
    PlanePoint at;
    std::uint32_t point = 0;
    bool doubtful = false;
};

struct Cluster {
    PlanePoint at;             // the mean of its members
    std::uint32_t count = 0;   // how many points it gathers
    std::uint32_t first = 0;   // the `point` of one member (the only one when count is 1)
    std::uint32_t doubtful = 0; // how many members are marked doubtful
};

// Clusters of the same points at every zoom level: level 0 has cells of
// `finestCellKm`, each further level cells twice as wide. The points are
// sorted once; a level is gathered from them the first time it is asked for
// (safe from several threads), so a picture pays only for the levels it shows.
class PointClusters {
public:
    PointClusters() = default;
    PointClusters(const std::vector<ClusterInput>& points, double finestCellKm = 0.05, int levels = 18);

    // The finest level whose cells are at least `cellKm` wide (the coarsest
    // level when none is).
    const std::vector<Cluster>& clustersFor(double cellKm) const;
    double cellKmOf(int level) const;
    int levelCount() const { return int(levels_.size()); }
    const std::vector<Cluster>& level(int index) const;

private:
    struct Level {
        std::once_flag built;
        std::vector<Cluster> clusters;
    };
    double finestCellKm_ = 0.05;
    std::vector<Cluster> singles_;      // one per point, in Z-order of their finest cells
    std::vector<std::uint64_t> keys_;   // the Z-order key of each single's finest cell
    std::vector<std::unique_ptr<Level>> levels_;
};

} // namespace veltora::geo
