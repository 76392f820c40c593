#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace veltora::records {

// A stored coordinate as an editor loads it: nullopt leaves the field as it
// is (nothing stored); `unreadable` when the deciphered text is not a number,
// in which case the field is emptied and the user warned once.
struct LoadedCoordinate {
    std::optional<std::string> text;
    bool unreadable = false;
};

// Deciphers a coordinate column with its key and writes the number with six
// decimals.
LoadedCoordinate loadCoordinate(std::string_view stored, std::string_view keyText);

} // namespace veltora::records
