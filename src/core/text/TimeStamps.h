#pragma once
#include <ctime>
#include <string>

namespace veltora::text {

// "YYYYMMDDHHMMSS" of a local time: the 14-digit name of archive entries.
std::string shortStamp(const std::tm& local);

// The short stamp followed by the seconds a second time (16 digits), the
// name of upload archives.
std::string longStamp(const std::tm& local);

// The current local time, for the two stamps.
std::tm localNow();

} // namespace veltora::text
