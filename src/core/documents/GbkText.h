#pragma once
#include <string>
#include <string_view>

namespace veltora::documents {

// Converts between UTF-8 and GBK (the code page of the labels' encoded text).
// Throws std::runtime_error when a character has no counterpart.
std::string utf8ToGbk(std::string_view utf8);
std::string gbkToUtf8(std::string_view gbk);

} // namespace veltora::documents
