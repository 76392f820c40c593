#pragma once
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::records {

// The stored photo paths (non-empty) of every depot, warehouse and tank of an enterprise.
std::vector<std::string> enterprisePhotoPaths(db::Database& db, const std::string& qyzzjgdm);
// The stored sketch and entrance photo paths (non-empty) of one depot.
std::vector<std::string> depotImagePaths(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm);

} // namespace veltora::records
