#include "text/Validators.h"

#include <regex>
#include <string>

namespace veltora::text {

namespace {

// ECMAScript's "$" matches only at the end of the input (no multiline), and
// regex_search finds the pattern anywhere, as a regular-expression find does.
bool search(std::string_view text, const std::regex& pattern)
{
    return std::regex_search(text.begin(), text.end(), pattern);
}

} // namespace

bool IsEmail(std::string_view text)
{
    static const std::regex pattern(R"([a-zA-Z0-9_-]+@[a-zA-Z0-9_-]+\.[a-zA-Z0-9_-])");
    return search(text, pattern);
}

bool IsFourDecimals(std::string_view text)
{
    static const std::regex pattern(R"(^[+-]?\d*[.]\d{4}$)");
    return search(text, pattern);
}

bool IsSixDecimals(std::string_view text)
{
    static const std::regex pattern(R"(^[+-]?\d*[.]\d{6}$)");
    return search(text, pattern);
}

bool IsInteger(std::string_view text)
{
    if (text == "0")
        return true;
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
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
