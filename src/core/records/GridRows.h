#pragma once
#include <string>
#include <vector>

namespace veltora::records {

// The result of a list query as the grids show it: cell texts by row.
struct GridRows {
    std::vector<std::vector<std::string>> rows;

    bool empty() const { return rows.empty(); }
};

} // namespace veltora::records
