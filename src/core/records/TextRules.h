#pragma once
#include <cstddef>
#include <string>

namespace veltora::records {

// Characters (code points) of a UTF-8 text.
std::size_t characterCount(const std::string& text);
// Every character is 0-9; the empty text passes.
bool isDigitsOnly(const std::string& text);
// The text contains an address of the form name@host.x.
bool containsEmailAddress(const std::string& text);
// The whole text is an optional sign, digits and a point with exactly four decimals.
bool isFourDecimals(const std::string& text);
// Bytes of the text in the GBK code page (a Chinese character is two bytes).
std::size_t gbkByteLength(const std::string& text);

} // namespace veltora::records
