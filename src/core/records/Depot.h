#pragma once
#include "records/StagedPhotos.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace veltora::db { class Database; }

namespace veltora::records {

// The columns of one tz_kudian row that the depot editor writes. Longitude,
// latitude and the indicators are kept as typed ("" stores NULL).
struct Depot {
    std::string kdmc, qyzzjgdm, kdbm, kdysbm, xzqhdm, sheng, shi, xian, yzbm, xxdz;
    std::string qyjd, qywd;
    std::string remark, tbr, shr;
    std::string tbsj; // "yyyy-MM-dd HH:mm:ss"
    std::string kdsypath, kdqmpath;
    // Every column of panelIndicatorColumns() → its text; missing ones store NULL.
    std::map<std::string, std::string> indicators;
};

// The stored columns of a depot row as loadDepot reads them, for statements that
// read many rows at once.
template <typename Record, typename Loaded> struct ColumnList; // defined in records/Columns.h
const ColumnList<Depot, Depot>& storedDepotColumns();

std::optional<Depot> loadDepot(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm);
bool depotExists(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm);

// Images chosen in the editor and not stored yet; an empty path keeps the
// stored image.
struct NewDepotImages {
    std::filesystem::path sketch; // copied byte for byte
    std::filesystem::path photo;  // shrunk
};

// Saves the depot: new images are staged first (StagedPhotos), then the row
// (updated with xgsj, or inserted), the depot's warehouse and tank totals and
// the enterprise totals are written in one transaction; only after it commits
// are the images put in place. Returns the row as written (with the stored
// image paths). Any failure leaves rows and files as they were; a coordinate
// or indicator that is not a number throws FieldValueError.
Depot saveDepot(db::Database& db, const PhotoPlace& place, Depot depot, const NewDepotImages& images);

// Deletes the depot with its warehouses, bays, cargo positions and tanks and
// recomputes the enterprise totals in one transaction, then the photo files.
void deleteDepot(db::Database& db, const std::filesystem::path& appDir, const std::string& qyzzjgdm,
                 const std::string& kdbm);

} // namespace veltora::records
