#include "geo/PointClusters.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace veltora::geo {

namespace {

// Spreads the low 32 bits of `v` to the even bits of the result.
std::uint64_t spreadBits(std::uint64_t v) {
    v &= 0xffffffffULL;
    v = (v | (v << 16)) & 0x0000ffff0000ffffULL;
    v = (v | (v << 8)) & 0x00ff00ff00ff00ffULL;
    v = (v | (v << 4)) & 0x0f0f0f0f0f0f0f0fULL;
    v = (v | (v << 2)) & 0x3333333333333333ULL;
    v = (v | (v << 1)) & 0x5555555555555555ULL;
    return v;
}

// Merges the runs of `singles` whose keys agree above `shift` bits into one
// cluster each: the cells of the level whose keys drop `shift` bits.
std::vector<Cluster> gather(const std::vector<Cluster>& singles, const std::vector<std::uint64_t>& keys, int shift) {
    std::size_t cells = singles.empty() ? 0 : 1;
    for (std::size_t i = 1; i < keys.size(); ++i)
        cells += keys[i] >> shift != keys[i - 1] >> shift;
    std::vector<Cluster> clusters;
    clusters.reserve(cells); // one allocation: fresh pages are dear
    for (std::size_t i = 0; i < singles.size();) {
        const std::uint64_t key = keys[i] >> shift;
        Cluster c{{}, 0, singles[i].first, 0};
        double sumX = 0, sumY = 0;
        for (; i < singles.size() && keys[i] >> shift == key; ++i) {
            c.count += 1;
            c.doubtful += singles[i].doubtful;
            sumX += singles[i].at.x;
            sumY += singles[i].at.y;
        }
        c.at = {sumX / c.count, sumY / c.count};
        clusters.push_back(c);
    }
    return clusters;
}

} // namespace

// The points are sorted by the Z-order key of their finest cell: a cell of
// any coarser level then holds one unbroken run of that order, so a level is
// one pass over the sorted points.
PointClusters::PointClusters(const std::vector<ClusterInput>& points, double finestCellKm, int levels)
    : finestCellKm_(finestCellKm) {
    if (levels < 1)
        return;
    std::vector<std::int64_t> cellX(points.size()), cellY(points.size());
    std::int64_t minX = 0, minY = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        cellX[i] = std::int64_t(std::floor(points[i].at.x / finestCellKm));
        cellY[i] = std::int64_t(std::floor(points[i].at.y / finestCellKm));
        minX = std::min(minX, cellX[i]);
        minY = std::min(minY, cellY[i]);
    }
    // Shifting every cell by a multiple of the coarsest cell keeps the grid
    // of each level where it was (on the origin) while the keys stay unsigned.
    const int coarsest = levels - 1;
    minX = (minX >> coarsest) << coarsest;
    minY = (minY >> coarsest) << coarsest;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        order[i] = {(spreadBits(std::uint64_t(cellX[i] - minX)) << 1) | spreadBits(std::uint64_t(cellY[i] - minY)),
                    std::uint32_t(i)};
    std::sort(order.begin(), order.end());

    singles_.reserve(points.size());
    keys_.reserve(points.size());
    for (const auto& [key, index] : order) {
        const ClusterInput& p = points[index];
        singles_.push_back({p.at, 1, p.point, p.doubtful ? 1u : 0u});
        keys_.push_back(key);
    }
    for (int l = 0; l < levels; ++l)
        levels_.push_back(std::make_unique<Level>());
}

const std::vector<Cluster>& PointClusters::level(int index) const {
    Level& level = *levels_[std::size_t(index)];
    std::call_once(level.built, [&] { level.clusters = gather(singles_, keys_, 2 * index); });
    return level.clusters;
}

double PointClusters::cellKmOf(int level) const {
    return finestCellKm_ * std::ldexp(1.0, level);
}

const std::vector<Cluster>& PointClusters::clustersFor(double cellKm) const {
    static const std::vector<Cluster> none;
    if (levels_.empty())
        return none;
    for (int l = 0; l < levelCount(); ++l)
        if (cellKmOf(l) >= cellKm)
            return level(l);
    return level(levelCount() - 1);
}

} // namespace veltora::geo
