#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace veltora::text {

// Length in bytes of UTF-8 text once written in GBK: one byte for ASCII, two
// for a Chinese character. A character GBK cannot hold (or a malformed byte)
// counts as two, so length limits stay on the safe side.
std::size_t gbkByteLength(std::string_view utf8);

// The same for minimum lengths: only characters GBK can hold count, so text
// the code page cannot carry never helps a field reach its shortest length.
std::size_t gbkHeldByteLength(std::string_view utf8);

// The text in GBK, or nothing when it holds a character GBK cannot hold or is
// not valid UTF-8.
std::optional<std::string> toGbk(std::string_view utf8);

// UTF-8 text from GBK bytes, or nothing when they are not valid GBK.
std::optional<std::string> fromGbk(std::string_view gbk);

} // namespace veltora::text
