#pragma once
#include "records/Coordinates.h"
#include "records/GridRows.h"
#include "records/WarehouseFields.h"

#include <filesystem>
#include <optional>
#include <string>

namespace veltora::db { class Database; }

namespace veltora::records {

// The key of one warehouse.
struct WarehouseKey {
    std::string qyzzjgdm, kdbm, cfbm;
};

// A warehouse row as the editor shows it. Drop-downs are positioned by code.
struct LoadedWarehouse {
    WarehouseFields fields; // qyzzjgdm, kdbm, cfbm and photoName as stored
    LoadedCoordinate jd, wd;
    std::string photoPath; // cfzppath, relative to the program folder
};

std::optional<LoadedWarehouse> loadWarehouse(db::Database& db, const WarehouseKey& key);

// True when the warehouse code exists under another name: the editor asks
// before overwriting it. The same code and name is the warehouse being edited.
bool warehouseOverwriteNeedsQuestion(db::Database& db, const WarehouseFields& f);

// Inserts or updates the warehouse of the trimmed key with `photoPath` as its
// stored photo; a new warehouse gets bay "001" with position "01", both named
// after it. The depot's and the enterprise's totals are rewritten in the same
// transaction. Returns true for an insert. Throws FieldValueError when a
// number field holds something that is not a number (nothing is written).
bool saveWarehouse(db::Database& db, const WarehouseFields& f, const std::string& photoPath);

// Deletes the warehouse with its bays, positions and photo file, and rewrites
// the totals, all rows in one transaction; the photo goes after the commit.
void deleteWarehouse(db::Database& db, const std::filesystem::path& appDir, const WarehouseKey& key);

// The list filters of the warehouse list; every text is matched literally as
// a substring.
struct WarehouseFilter {
    std::string cfbm, cfmc, cflxmc, cfsyqkmc, cfztmc;
    enum class Photo { Any, With, Without } photo = Photo::Any;
};

// Rows of the warehouse grid: kdmc, cfbm, cfmc, cflxmc, cfsyqkmc, cfztmc,
// shjcr, cfzppath, xzqhdm. Without a filter every warehouse of the depot.
GridRows listWarehouses(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm,
                        const WarehouseFilter* filter = nullptr);

} // namespace veltora::records
