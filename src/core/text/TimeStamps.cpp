/*
 * Writes a broken-down local time as a fixed-width run of digits with snprintf. tm counts years
 * from 1900 and months from 0, which is why the two offsets are added. localNow uses the POSIX
 * localtime_r, which fills a tm the caller owns.
 */
#include "text/TimeStamps.h"

#include <cstdio>

namespace veltora::text {

std::string shortStamp(const std::tm& local)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

std::string longStamp(const std::tm& local)
{
    char seconds[8];
    std::snprintf(seconds, sizeof seconds, "%02d", local.tm_sec);
    return shortStamp(local) + seconds;
}

std::tm localNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace veltora::text
