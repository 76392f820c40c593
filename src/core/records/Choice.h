#pragma once
#include <string>

namespace veltora::records {

// The item chosen in a code-list drop-down: its bh code and its label as
// shown. Both empty when nothing is chosen.
struct Choice {
    std::string code;
    std::string label;

    bool operator==(const Choice&) const = default;
};

} // namespace veltora::records
