#pragma once
#include <string>

namespace veltora::db { class Database; }

namespace veltora::model {

// Refills sbbs of the five hierarchy tables from their key columns, joined
// without separator. Oil tanks carry no sbbs and are left alone.
void refreshSbbs(db::Database& db);

// The same for the rows of one enterprise only (after it was merged or imported).
void refreshSbbsOfEnterprise(db::Database& db, const std::string& qyzzjgdm);

} // namespace veltora::model
