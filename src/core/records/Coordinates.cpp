/*
 * Turns a stored coordinate into editor text. When nothing deciphers, the field is left as it is;
 * a non-number empties the field and is flagged unreadable; a number comes back with six fixed
 * decimals.
 */
#include "records/Coordinates.h"
#include "records/CoordinateCipher.h"
#include "text/Numbers.h"
#include "text/Trim.h"

#include <charconv>

namespace veltora::records {

LoadedCoordinate loadCoordinate(std::string_view stored, std::string_view keyText)
{
    const std::string plain = DecryptFromHex(stored, keyText);
    if (plain.empty())
        return {};
    const auto value = text::parseDecimal(text::trimmed(plain));
    if (!value)
        return {std::string(), true};
    // As printf's "%.6f", without its cost: the data checks load millions.
    char buf[400];
    // e.g. 116.4 gives "116.400000".
    const auto end = std::to_chars(buf, buf + sizeof buf, *value, std::chars_format::fixed, 6).ptr;
    return {std::string(buf, end), false};
}

} // namespace veltora::records
