#pragma once
#include <ctime>
#include <string>

namespace veltora::exchange {

// "YYYYMMDDHHMMss" of the local time: 14 digits, year to second.
std::string shortStamp(std::time_t when = std::time(nullptr));

// The stamp of archive names: the short stamp followed by the seconds once
// more (16 digits).
std::string longStamp(std::time_t when = std::time(nullptr));

} // namespace veltora::exchange
