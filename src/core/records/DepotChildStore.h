#pragma once
#include "photos/PhotoFiles.h"
#include "records/GridRows.h"
#include "records/StagedPhotos.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>

namespace veltora::db { class Database; }

// What warehouses (tz_cangfang) and tanks (tz_youguan) share: both belong to a
// depot, carry a code, a name and one photo, and feed the depot's and the
// enterprise's totals.
namespace veltora::records {

// The key of one warehouse or tank: its code is cfbm or ygbm.
struct DepotChildKey {
    std::string qyzzjgdm, kdbm, code;
};

// How one kind of depot child is stored. All names are fixed in the code.
struct DepotChildTable {
    const char* table;
    const char* code;  // cfbm, ygbm
    const char* name;  // cfmc, ygmc
    const char* photo; // cfzppath, ygzppath
    // The grid's columns after the code: name, type, use and state labels, actual capacity, photo path.
    std::array<const char*, 6> listed;
    // Tables whose rows of the same key go with it (a warehouse's bays and positions).
    std::vector<const char*> dependents;
    photos::PhotoKind photoKind;
    // Rewrites the depot's and the enterprise's totals from these rows.
    void (*recomputeTotals)(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm);
};

// What the list's filter asks: literal substrings of the code, the name and
// the type, use and state labels (an empty one still asks for a label), and
// whether a photo must be present, absent, or either.
struct DepotChildFilter {
    std::string code, name, type, use, state;
    enum class Photo { Any, With, Without } photo = Photo::Any;
};

// A photo chosen in an editor and not stored yet; an empty source keeps the
// stored one.
struct DepotChildPhoto {
    std::filesystem::path source;
    std::string xzqhdm; // the depot's region code: folder and file name of the photo
};

struct SavedDepotChild {
    bool inserted = false;
    std::string photoPath; // as the row stores it now
};

// Rows of the grid: kdmc, the code, the listed columns, the depot's xzqhdm,
// ordered by key. Without a filter every child of the depot.
GridRows listDepotChildren(db::Database& db, const DepotChildTable& table, const std::string& qyzzjgdm,
                           const std::string& kdbm, const DepotChildFilter* filter);

// The code offered for the next new child of the depot: the lowest of 001 to
// 999 that no child of the depot holds; "" when all are taken.
std::string nextFreeDepotChildCode(db::Database& db, const DepotChildTable& table, const std::string& qyzzjgdm,
                                   const std::string& kdbm);

// True when the trimmed code exists under another (trimmed) name: the editor
// asks before overwriting it.
bool depotChildOverwriteNeedsQuestion(db::Database& db, const DepotChildTable& table, const DepotChildKey& key,
                                      const std::string& name);

// Saves one child: a chosen photo (stored only while `photoName`, the
// editor's photo field, names it) is staged first, then `writeRow` (given the
// photo path to store, returning true for an insert) and the totals run in one
// transaction, and the photo is put in place after the commit. A failure
// leaves rows and photo files as they were.
SavedDepotChild saveDepotChild(db::Database& db, const PhotoPlace& place, const DepotChildTable& table,
                               const DepotChildKey& key, const std::string& photoName, std::string photoPath,
                               const DepotChildPhoto& photo,
                               const std::function<bool(const std::string& photoPath)>& writeRow);

// Deletes the child with its dependent rows and rewrites the totals in one
// transaction; its photo file goes after the commit.
void deleteDepotChild(db::Database& db, const std::filesystem::path& appDir, const DepotChildTable& table,
                      const DepotChildKey& key);

} // namespace veltora::records
