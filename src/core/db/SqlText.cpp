/*
 * Helpers for SQL text: a LIKE pattern with its wildcards escaped, and the local time in the
 * stored format.
 */
#include "db/SqlText.h"

#include <ctime>

namespace veltora::db {

std::string containsPattern(std::string_view text)
{
    std::string out = "%";
    for (char c : text) {
        // For "5%_a" the pattern is "%5\%\_a%".
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "%";
}

std::string currentDateTime()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

} // namespace veltora::db
