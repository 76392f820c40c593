#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace veltora::records {

// The value of a whole-number text (an optional "-", then a digit 1-9 and
// further digits, or the single digit "0"); nothing for any other text.
std::optional<std::int64_t> wholeNumberValue(const std::string& text);

} // namespace veltora::records
