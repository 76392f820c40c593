/*
 * Formats a time as local-time digit stamps, the long form repeating the seconds at its end.
 */
#include "exchange/TimeStamps.h"

namespace veltora::exchange {

std::string shortStamp(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d%H%M%S", &local);
    return buffer;
}

std::string longStamp(std::time_t when)
{
    std::string s = shortStamp(when);
    // Characters 12 and 13 of the 14-digit short stamp are the seconds, so a stamp ending in "45"
    // becomes 16 digits ending in "4545".
    return s + s.substr(12, 2);
}

} // namespace veltora::exchange
