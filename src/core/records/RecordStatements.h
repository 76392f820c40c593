#pragma once
#include "records/GridRows.h"

#include <array>
#include <optional>
#include <span>
#include <string>

namespace veltora::db { class Database; }

namespace veltora::records {

// The written columns of a warehouse or tank row after its three key columns:
// those up to and including remark, then the rest. An update sets xgsj
// between the two groups; an insert leaves it to the database.
struct RecordColumns {
    const char* table;
    const char* ownCode; // the third key column (cfbm, ygbm)
    std::span<const char* const> beforeRemark;
    std::span<const char* const> afterRemark;
};

// INSERT of the key columns and both groups, all as parameters.
std::string insertSql(const RecordColumns& columns);
// UPDATE of both groups and xgsj, parameters in that order, then the three keys.
std::string updateSql(const RecordColumns& columns);


// The grid of a depot's warehouses or tanks: kdmc, then `columns` (own code,
// name, type, use and state labels, actual capacity, photo path), then the
// depot's xzqhdm, ordered by key.
struct DepotChildList {
    const char* table;
    std::array<const char*, 7> columns;
};

// What the list's filter asks: a literal substring for each of the first five
// columns, and whether a photo must be present (true), absent (false) or either.
struct DepotChildFilter {
    std::array<std::string, 5> texts;
    std::optional<bool> withPhoto;
};

GridRows listDepotChildren(db::Database& db, const DepotChildList& list, const std::string& qyzzjgdm,
                           const std::string& kdbm, const DepotChildFilter* filter);

} // namespace veltora::records
