#include "db/TableExists.h"
#include "db/Statement.h"

namespace veltora::db {

bool hasTable(Database& db, std::string_view name)
{
    auto& table = db.cached("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    table.bind(1, name);
    const bool found = table.step() && table.integer(0) > 0;
    table.reset(); // a cached statement keeps no read open
    return found;
}

} // namespace veltora::db
