#pragma once
#include "records/Coordinates.h"
#include "records/DepotChildStore.h"
#include "records/WarehouseFields.h"

#include <filesystem>
#include <optional>
#include <string>

namespace veltora::db { class Database; }

namespace veltora::records {

// tz_cangfang as a depot child.
const DepotChildTable& warehouseTable();

// A warehouse row as the editor shows it. Drop-downs are positioned by code.
struct LoadedWarehouse {
    WarehouseFields fields; // keys as stored; photoName and photoPath both the stored path
    LoadedCoordinate jd, wd;
};

// The stored columns of a warehouse row as loadWarehouse reads them, for statements that
// read many rows at once.
template <typename Record, typename Loaded> struct ColumnList; // defined in records/Columns.h
const ColumnList<WarehouseFields, LoadedWarehouse>& storedWarehouseColumns();

std::optional<LoadedWarehouse> loadWarehouse(db::Database& db, const DepotChildKey& key);

// True when the warehouse code exists under another name: the editor asks
// before overwriting it. The same code and name is the warehouse being edited.
bool warehouseOverwriteNeedsQuestion(db::Database& db, const WarehouseFields& f);

// Inserts or updates the warehouse of the trimmed key, storing the chosen
// photo (see saveDepotChild) or else f.photoPath; a new warehouse gets bay
// "001" with position "01", both named after it. The depot's and the
// enterprise's totals are rewritten in the same transaction. Throws
// FieldValueError when a number field holds something that is not a number;
// nothing is written then.
SavedDepotChild saveWarehouse(db::Database& db, const PhotoPlace& place, const WarehouseFields& f,
                              const DepotChildPhoto& photo = {});

// Deletes the warehouse with its bays, positions and photo file, and rewrites
// the totals, all rows in one transaction; the photo goes after the commit.
void deleteWarehouse(db::Database& db, const std::filesystem::path& appDir, const DepotChildKey& key);

// Rows of the warehouse grid: kdmc, cfbm, cfmc, cflxmc, cfsyqkmc, cfztmc,
// shjcr, cfzppath, xzqhdm. Without a filter every warehouse of the depot.
GridRows listWarehouses(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm,
                        const DepotChildFilter* filter = nullptr);

} // namespace veltora::records
