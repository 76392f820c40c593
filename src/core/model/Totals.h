#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::model {

// The stored totals of depots and enterprises, rewritten from their child
// rows. A parent without child rows gets NULL totals, not 0.

// Depot cfzcr, jsjcw, jxtf, hlxz, dwcl, qtcl, qt from its warehouses.
void recomputeDepotFromWarehouses(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm);
// Depot ygzcr from its tanks.
void recomputeDepotFromTanks(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm);
// Enterprise cfzcr, jsjcw, jxtf, hlxz, dwcl, qtcl, qt from all its warehouses.
void recomputeEnterpriseFromWarehouses(db::Database& db, const std::string& qyzzjgdm);
// Enterprise ygzcr from all its tanks.
void recomputeEnterpriseFromTanks(db::Database& db, const std::string& qyzzjgdm);
// Enterprise indicator columns summed over its depots, synx their maximum.
void recomputeEnterpriseFromDepots(db::Database& db, const std::string& qyzzjgdm);

// The enterprise columns summed over its depots (synx is the maximum, apart).
const std::vector<std::string_view>& enterpriseColumnsSummedFromDepots();

} // namespace veltora::model

namespace veltora::model {

// Rewrites the totals of every depot and enterprise at once (after a bulk
// load), with the same rules as the per-record functions above.
void recomputeAllTotals(db::Database& db);

} // namespace veltora::model
