#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::records {

// Deletes every warehouse, bay, cargo position and tank of a depot inside the
// caller's transaction and returns the stored paths of their photos, to be
// removed (removePhotoFiles) once the caller has committed.
std::vector<std::string> removeDepotChildRows(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm);

// The region code (xzqhdm) of a depot, which names the photo folder of its
// warehouses and tanks; "" when the depot is not stored.
std::string depotRegionCode(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm);

// Deletes every warehouse (with its bays, positions and photo) and every tank
// (with its photo) of a depot: the rows in one transaction, then the files.
// The depot's own totals are left to the caller, which deletes or rewrites it.
void deleteDepotChildren(db::Database& db, const std::filesystem::path& appDir, const std::string& qyzzjgdm,
                         const std::string& kdbm);

} // namespace veltora::records
