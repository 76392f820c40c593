/*
 * Field-format checks written by hand. Each check walks the text directly without a regular
 * expression library, and the digit checks share IsDigitsOnly. parseWholeNumberNoLeadingZeros in
 * Numbers.cpp relies on IsInteger for its spelling.
 */
#include "text/Validators.h"

#include <algorithm>
#include <string>

namespace veltora::text {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isNameCharacter(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
}

// An optional sign, any digits, a point and exactly `decimals` digits.
bool hasDecimals(std::string_view text, std::size_t decimals)
{
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    const auto point = text.find('.');
    // The digits after the point must number exactly `decimals`: in "1.2345" the point sits at 1
    // and 6 characters remain, and 6 - 1 - 1 = 4.
    if (point == std::string_view::npos || text.size() - point - 1 != decimals)
        return false;
    const auto digits = [](std::string_view part) { return std::all_of(part.begin(), part.end(), isDigit); };
    return digits(text.substr(0, point)) && digits(text.substr(point + 1));
}

} // namespace

// Somewhere in the text: name characters, "@", name characters, "." and a
// name character.
bool IsEmail(std::string_view text)
{
    for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
        if (at == 0 || !isNameCharacter(text[at - 1]))
            continue;
        std::size_t end = at + 1;
        while (end < text.size() && isNameCharacter(text[end]))
            ++end;
        // There must be at least one name character after "@", then a ".", then one more name
        // character; "a@b." fails for want of that last one.
        if (end > at + 1 && end + 1 < text.size() && text[end] == '.' && isNameCharacter(text[end + 1]))
            return true;
    }
    return false;
}

bool IsFourDecimals(std::string_view text) { return hasDecimals(text, 4); }

bool IsSixDecimals(std::string_view text) { return hasDecimals(text, 6); }

bool IsInteger(std::string_view text)
{
    if (text == "0")
        return true;
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    // "-0", "-" and "01" all fail here; only the bare "0" may begin with a zero.
    if (text.empty() || text.front() < '1' || text.front() > '9')
        return false;
    return IsDigitsOnly(text);
}

bool IsDigitsOnly(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace veltora::text
