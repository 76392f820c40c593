/*
 * Parses numbers typed as text in two steps: the spelling is checked character by character, and
 * only then does std::from_chars convert the text and report a value that does not fit. The check
 * comes first because from_chars stops quietly at a stray character instead of failing. A leading
 * "+" is removed just before conversion.
 */
#include "text/Numbers.h"
#include "text/Validators.h"

#include <charconv>
#include <cmath>
#include <string>

namespace veltora::text {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view withoutPlus(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return text;
}

std::string_view withoutSign(std::string_view text)
{
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    return text;
}

} // namespace

std::optional<std::int64_t> parseWholeNumber(std::string_view text)
{
    // Checking the digits after a single sign rejects "", "-" and "+-5", so at most one sign
    // reaches from_chars.
    if (auto digits = withoutSign(text); digits.empty() || !IsDigitsOnly(digits))
        return std::nullopt;
    // from_chars reads "-" but not "+".
    text = withoutPlus(text);
    std::int64_t value = 0;
    // A value beyond the int64 range gives result_out_of_range, so "9223372036854775808" gives
    // nothing.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> parseWholeNumberNoLeadingZeros(std::string_view text)
{
    if (!IsInteger(text))
        return std::nullopt;
    return parseWholeNumber(text);
}

std::optional<double> parseDecimal(std::string_view text)
{
    bool digit = false, point = false;
    for (char c : withoutSign(text)) {
        if (isDigit(c))
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!digit)
        return std::nullopt;
    double value = 0;
    text = withoutPlus(text);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow is an error from from_chars; the isfinite test also keeps infinity out of the
    // result.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace veltora::text
