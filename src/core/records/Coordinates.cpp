#include "records/Coordinates.h"
#include "records/CoordinateCipher.h"
#include "records/FieldText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace veltora::records {

LoadedCoordinate loadCoordinate(std::string_view stored, std::string_view keyText)
{
    const std::string plain = DecryptFromHex(stored, keyText);
    if (plain.empty())
        return {};
    const std::string t = trimmed(plain);
    char* end = nullptr;
    errno = 0;
    const double value = t.empty() ? 0.0 : std::strtod(t.c_str(), &end);
    if (t.empty() || end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(value))
        return {std::string(), true};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", value);
    return {std::string(buf), false};
}

} // namespace veltora::records
