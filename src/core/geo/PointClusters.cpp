#include "geo/PointClusters.h"

#include <cmath>
#include <algorithm>
#include <utility>

namespace veltora::geo {

namespace {

struct Cell {
    std::int64_t x, y;
};

std::uint64_t keyOf(Cell c) {
    return (std::uint64_t(std::uint32_t(c.x)) << 32) | std::uint32_t(c.y);
}

// Gathers `members` (each with its cell) into one cluster per cell; the
// clusters' cells go to `cellsOut` in the same order. Sorting by cell is
// several times faster than a hash map at 150,000 points.
std::vector<Cluster> gather(const std::vector<Cluster>& members, const std::vector<Cell>& cells,
                            std::vector<Cell>& cellsOut) {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order;
    order.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i)
        order.emplace_back(keyOf(cells[i]), std::uint32_t(i));
    std::sort(order.begin(), order.end());
    std::vector<Cluster> clusters;
    cellsOut.clear();
    for (std::size_t i = 0; i < order.size();) {
        const std::uint64_t key = order[i].first;
        const Cluster& head = members[order[i].second];
        Cluster c{{}, 0, head.first, 0};
        double sumX = 0, sumY = 0;
        for (; i < order.size() && order[i].first == key; ++i) {
            const Cluster& m = members[order[i].second];
            c.count += m.count;
            c.doubtful += m.doubtful;
            sumX += m.at.x * m.count;
            sumY += m.at.y * m.count;
        }
        c.at = {sumX / c.count, sumY / c.count};
        clusters.push_back(c);
        cellsOut.push_back(cells[order[i - 1].second]);
    }
    return clusters;
}

} // namespace

PointClusters::PointClusters(const std::vector<ClusterInput>& points, double finestCellKm, int levels)
    : finestCellKm_(finestCellKm) {
    std::vector<Cluster> singles;
    std::vector<Cell> cells;
    singles.reserve(points.size());
    cells.reserve(points.size());
    for (const ClusterInput& p : points) {
        singles.push_back({p.at, 1, p.point, p.doubtful ? 1u : 0u});
        cells.push_back({std::int64_t(std::floor(p.at.x / finestCellKm)), std::int64_t(std::floor(p.at.y / finestCellKm))});
    }
    std::vector<Cell> clusterCells;
    levels_.push_back(gather(singles, cells, clusterCells));
    for (int l = 1; l < levels; ++l) {
        // A cell of this level holds 2 × 2 cells of the level below.
        std::vector<Cell> parents;
        parents.reserve(clusterCells.size());
        for (Cell c : clusterCells)
            parents.push_back({c.x >> 1, c.y >> 1});
        std::vector<Cell> next;
        levels_.push_back(gather(levels_.back(), parents, next));
        clusterCells = std::move(next);
    }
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
            return levels_[std::size_t(l)];
    return levels_.back();
}

} // namespace veltora::geo
