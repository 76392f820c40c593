#pragma once
#include <string>
#include <string_view>

namespace veltora::text {

// The text without the blanks and control characters (every byte up to the
// space) at either end. The one trimming rule of the program: field texts,
// names, cells and settings are all trimmed by it.
std::string trimmed(std::string_view text);

} // namespace veltora::text
