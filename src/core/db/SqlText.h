#pragma once
#include <string>
#include <string_view>

namespace veltora::db {

// A LIKE pattern that finds `text` as a literal substring: %, _ and the
// escape character itself lose their meaning. Use with ESCAPE '\'.
//   WHERE qymc LIKE ? ESCAPE '\'   — bound to containsPattern(filter)
std::string containsPattern(std::string_view text);

// The current local date and time as stored in date-time columns:
// "yyyy-MM-dd HH:mm:ss".
std::string currentDateTime();

} // namespace veltora::db
