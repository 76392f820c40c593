#pragma once

namespace veltora::db { class Database; }

namespace veltora::model {

// Refills sbbs of the five hierarchy tables from their key columns, joined
// without separator. Oil tanks carry no sbbs and are left alone.
void refreshSbbs(db::Database& db);

} // namespace veltora::model
