#pragma once
#include "geo/MapView.h"

#include <cstdint>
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
// `finestCellKm`, each further level cells twice as wide, so a level is made
// from the one below by merging neighbouring cells. Built once; a frame only
// picks a level and culls it to the viewport.
class PointClusters {
public:
    PointClusters() = default;
    PointClusters(const std::vector<ClusterInput>& points, double finestCellKm = 0.05, int levels = 18);

    // The finest level whose cells are at least `cellKm` wide (the coarsest
    // level when none is).
    const std::vector<Cluster>& clustersFor(double cellKm) const;
    double cellKmOf(int level) const;
    int levelCount() const { return int(levels_.size()); }
    const std::vector<Cluster>& level(int index) const { return levels_[std::size_t(index)]; }

private:
    double finestCellKm_ = 0.05;
    std::vector<std::vector<Cluster>> levels_;
};

} // namespace veltora::geo
