#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// Numbers typed as text. Each parser takes the whole text: nothing may stand
// around the number (trim first where blanks are allowed), and a value that
// does not fit gives nothing.
namespace veltora::text {

// An optional "+" or "-" and one or more digits; leading zeros are allowed
// ("007" is 7).
std::optional<std::int64_t> parseWholeNumber(std::string_view text);

// "0", or an optional "-", a digit 1 to 9 and further digits: the spelling
// IsInteger accepts, so "007", "+7" and "-0" give nothing.
std::optional<std::int64_t> parseWholeNumberNoLeadingZeros(std::string_view text);

// An optional "+" or "-", then digits with at most one decimal point and at
// least one digit ("12", "12.", ".5", "-3.25"); no exponent.
std::optional<double> parseDecimal(std::string_view text);

} // namespace veltora::text
