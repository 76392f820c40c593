#pragma once
#include <cstddef>
#include <string_view>

namespace veltora::text {

// Length in bytes of UTF-8 text once written in GBK, the measure of every
// "at most n bytes" rule: ASCII counts 1, a Chinese character 2 ("abc中" is 5).
// A character GBK cannot hold counts 2, a byte that is not UTF-8 counts 1.
std::size_t gbkByteLength(std::string_view utf8);

} // namespace veltora::text
