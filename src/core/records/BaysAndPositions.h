#pragma once
#include "records/FieldFailure.h"
#include "records/GridRows.h"

#include <string>

namespace veltora::db { class Database; }

namespace veltora::records {

// The warehouse whose bays and cargo positions are maintained.
struct WarehouseOfBays {
    std::string qyzzjgdm, kdbm, cfbm;
};

// Checks of "保存廒间信息": name, then code (three characters, not "000").
CheckResult checkBayFields(const std::string& ajmc, const std::string& ajbh);
// Checks of "保存货位信息": a bay must be selected, then name, then code
// (two characters, not "00").
CheckResult checkPositionFields(const std::string& currentBay, const std::string& hwmc, const std::string& hwbh);

// Rows of the bay grid: ID, ajmc, ajbh, remark, in code order.
GridRows listBays(db::Database& db, const WarehouseOfBays& w);
// Rows of the position grid of one bay: ID, ajbh, hwmc, hwbh, remark, in code order.
GridRows listPositions(db::Database& db, const WarehouseOfBays& w, const std::string& ajbh);

// Adds the bay, or overwrites name and remark of an existing one and stamps
// xgsj. A new bay gets position "01" named after it. True for a new bay.
bool saveBay(db::Database& db, const WarehouseOfBays& w, const std::string& ajbh, const std::string& ajmc,
             const std::string& remark);
// Deletes the bay and all its positions.
void deleteBay(db::Database& db, const WarehouseOfBays& w, const std::string& ajbh);

// Adds the position to the bay, or overwrites name and remark of an existing
// one and stamps xgsj. True for a new position.
bool savePosition(db::Database& db, const WarehouseOfBays& w, const std::string& ajbh, const std::string& hwbh,
                  const std::string& hwmc, const std::string& remark);
void deletePosition(db::Database& db, const WarehouseOfBays& w, const std::string& ajbh, const std::string& hwbh);

} // namespace veltora::records
