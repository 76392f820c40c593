#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace veltora::text {

// The pieces of `text` between occurrences of `separator`. Empty pieces are
// dropped, except the last piece, which is always added (so "a b " split at
// " " gives "a", "b" and ""). An empty separator gives the text as one piece.
std::vector<std::string> SplitBy(std::string_view text, std::string_view separator);

} // namespace veltora::text
