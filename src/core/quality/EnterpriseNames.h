#pragma once
#include "quality/Finding.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::quality {

// What the data-quality window shows beside an enterprise's code.
struct EnterpriseName {
    std::string name;     // qymc
    std::string province; // sheng
};

// The names of the enterprises the findings name, by code; a code that is
// not stored (a row without its enterprise) has an empty name.
std::unordered_map<std::string, EnterpriseName> enterpriseNames(db::Database& db, const std::vector<Finding>& findings);

} // namespace veltora::quality
