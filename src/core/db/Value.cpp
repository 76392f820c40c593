/*
 * Tests each variant alternative in turn; 32 bytes hold any "%.15g" rendering of a double, so
 * snprintf never cuts one.
 */
#include "db/Value.h"

#include <cstdio>

namespace veltora::db {

std::string valueText(const Value& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* whole = std::get_if<std::int64_t>(&value))
        return std::to_string(*whole);
    if (const auto* decimal = std::get_if<double>(&value)) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.15g", *decimal);
        return buffer;
    }
    return {};
}

} // namespace veltora::db
