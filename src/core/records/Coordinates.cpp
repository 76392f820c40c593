#include "records/Coordinates.h"
#include "records/CoordinateCipher.h"
#include "text/Numbers.h"
#include "text/Trim.h"

#include <cstdio>

namespace veltora::records {

LoadedCoordinate loadCoordinate(std::string_view stored, std::string_view keyText)
{
    const std::string plain = DecryptFromHex(stored, keyText);
    if (plain.empty())
        return {};
    const auto value = text::parseDecimal(text::trimmed(plain));
    if (!value)
        return {std::string(), true};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", *value);
    return {std::string(buf), false};
}

} // namespace veltora::records
