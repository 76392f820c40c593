#pragma once
#include "db/Database.h"

#include <string_view>

namespace veltora::db {

// The database holds a table of that name (tables the program adds on first use).
bool hasTable(Database& db, std::string_view name);

} // namespace veltora::db
