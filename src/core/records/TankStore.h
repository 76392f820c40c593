#pragma once
#include "records/Coordinates.h"
#include "records/DepotChildStore.h"
#include "records/TankFields.h"

#include <filesystem>
#include <optional>
#include <string>

namespace veltora::db { class Database; }

namespace veltora::records {

// tz_youguan as a depot child.
const DepotChildTable& tankTable();

// A tank row as the editor shows it; the code is the last three characters
// of the stored ygbm. Drop-downs are positioned by code.
struct LoadedTank {
    TankFields fields; // photoName and photoPath both the stored path
    LoadedCoordinate jd, wd;
};

// The stored columns of a tank row as loadTank reads them, for statements that
// read many rows at once.
template <typename Record, typename Loaded> struct ColumnList; // defined in records/Columns.h
const ColumnList<TankFields, LoadedTank>& storedTankColumns();

std::optional<LoadedTank> loadTank(db::Database& db, const DepotChildKey& key);

// True when the tank code exists under another name.
bool tankOverwriteNeedsQuestion(db::Database& db, const TankFields& f);

// Inserts or updates the tank of the trimmed key, storing the chosen photo
// (see saveDepotChild) or else f.photoPath, and rewrites the depot's and the
// enterprise's tank totals, in one transaction. Throws FieldValueError when a
// number field holds something that is not a number; nothing is written then.
SavedDepotChild saveTank(db::Database& db, const PhotoPlace& place, const TankFields& f,
                         const DepotChildPhoto& photo = {});

// Deletes the tank and its photo file and rewrites the totals.
void deleteTank(db::Database& db, const std::filesystem::path& appDir, const DepotChildKey& key);

// Rows of the tank grid: kdmc, ygbm, ygmc, ygggmc, ygsyqkmc, ygztmc, shjgr,
// ygzppath, xzqhdm.
GridRows listTanks(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm,
                   const DepotChildFilter* filter = nullptr);

} // namespace veltora::records
