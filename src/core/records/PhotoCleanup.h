#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::records {

// The stored photo paths (relative to the program folder, non-empty) of every
// depot, warehouse and tank of an enterprise, or of one depot.
std::vector<std::string> enterprisePhotoPaths(db::Database& db, const std::string& qyzzjgdm);
std::vector<std::string> depotPhotoPaths(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm);

} // namespace veltora::records

namespace veltora::records {

// Removes each stored photo below `appDir`; paths that leave the photo tree
// are refused and files that cannot be removed are passed over.
void removeStoredPhotos(const std::filesystem::path& appDir, const std::vector<std::string>& paths);

} // namespace veltora::records
