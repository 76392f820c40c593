#pragma once
#include "shell/RunContext.h"

#include <string>

namespace veltora::db { class Database; }

namespace veltora::reports {

// Parses a summary scope given on the command line:
//   national | province:CODE | city:CODE | county:CODE | org:NAME
// CODE is the region's 6-character code; NAME is 新疆生产建设兵团 or
// 黑龙江省农垦总局. The names of the region are looked up in the region
// tables. Throws shell::ScopeError (Refused) with a message for the user.
shell::SummaryScope parseScopeArgument(db::Database& db, const std::string& text);

// The scope stored in the first row of userinfo (empty when there is none).
shell::SummaryScope storedScope(db::Database& db);

} // namespace veltora::reports
