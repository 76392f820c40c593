#pragma once
#include <string_view>

// Field validators shared by the record editors.
namespace veltora::text {

// Searches the text for an e-mail address ("[a-zA-Z0-9_-]+@[a-zA-Z0-9_-]+\.[a-zA-Z0-9_-]"):
// any text that contains one passes, whatever surrounds it.
bool IsEmail(std::string_view text);

// "^[+-]?\d*[.]\d{4}$" searched in the text: an optional sign, any digits, a point and
// exactly four decimals, nothing else ("-.1234" passes, "1.23456" does not).
bool IsFourDecimals(std::string_view text);

// As IsFourDecimals with exactly six decimals.
bool IsSixDecimals(std::string_view text);

// The whole text is "0", or an optional "-", a digit 1 to 9 and any further digits.
bool IsInteger(std::string_view text);

// Every character is "0" to "9"; the empty text passes.
bool IsDigitsOnly(std::string_view text);

} // namespace veltora::text
