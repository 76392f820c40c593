#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::model {

// The key columns whose texts, joined without separator, make a table's sbbs;
// empty for a table without one (oil tanks carry no sbbs).
const std::vector<std::string>& sbbsColumns(std::string_view table);

// Refills sbbs of the five hierarchy tables from their key columns.
void refreshSbbs(db::Database& db);

// The same for the rows of one enterprise only (after it was merged or imported).
void refreshSbbsOfEnterprise(db::Database& db, const std::string& qyzzjgdm);

} // namespace veltora::model
