#pragma once
#include "records/Coordinates.h"
#include "records/GridRows.h"
#include "records/TankFields.h"

#include <filesystem>
#include <optional>
#include <string>

namespace veltora::db { class Database; }

namespace veltora::records {

struct TankKey {
    std::string qyzzjgdm, kdbm, ygbm;
};

// A tank row as the editor shows it; the code is the last three characters
// of the stored ygbm. Drop-downs are positioned by code.
struct LoadedTank {
    TankFields fields;
    LoadedCoordinate jd, wd;
    std::string photoPath; // ygzppath, relative to the program folder
};

std::optional<LoadedTank> loadTank(db::Database& db, const TankKey& key);

// True when the tank code exists under another name.
bool tankOverwriteNeedsQuestion(db::Database& db, const TankFields& f);

// Inserts or updates the tank of the trimmed key with `photoPath` as its
// stored photo and rewrites the depot's and the enterprise's tank totals, in
// one transaction. Returns true for an insert. Throws FieldValueError when a
// number field holds something that is not a number (nothing is written).
bool saveTank(db::Database& db, const TankFields& f, const std::string& photoPath);

// Deletes the tank and its photo file and rewrites the totals.
void deleteTank(db::Database& db, const std::filesystem::path& appDir, const TankKey& key);

struct TankFilter {
    std::string ygbm, ygmc, ygggmc, ygsyqkmc, ygztmc;
    enum class Photo { Any, With, Without } photo = Photo::Any;
};

// Rows of the tank grid: kdmc, ygbm, ygmc, ygggmc, ygsyqkmc, ygztmc, shjgr,
// ygzppath, xzqhdm.
GridRows listTanks(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm,
                   const TankFilter* filter = nullptr);

} // namespace veltora::records
