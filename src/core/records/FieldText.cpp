#include "records/FieldText.h"
#include "shell/Settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace veltora::records {

std::string trimmed(std::string_view text)
{
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::optional<std::int64_t> wholeNumber(std::string_view text)
{
    std::int64_t value = 0;
    if (!shell::parseInteger(std::string(text), value))
        return std::nullopt;
    return value;
}

std::optional<double> decimalNumber(std::string_view text)
{
    std::string t = trimmed(text);
    bool digit = false, point = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else if ((c == '-' || c == '+') && i == 0)
            continue;
        else
            return std::nullopt;
    }
    if (!digit)
        return std::nullopt;
    return std::strtod(t.c_str(), nullptr);
}

std::string numberText(const db::Value& value)
{
    if (auto i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (auto d = std::get_if<double>(&value)) {
        if (std::nearbyint(*d) == *d && std::fabs(*d) < 1e15)
            return std::to_string(static_cast<std::int64_t>(*d));
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", *d);
        return buf;
    }
    if (auto s = std::get_if<std::string>(&value))
        return *s;
    return {};
}

std::int64_t requiredWhole(const std::string& text, const char* caption)
{
    auto v = wholeNumber(trimmed(text));
    if (!v)
        throw FieldValueError(std::string(caption) + "应为整数：" + text);
    return *v;
}

std::int64_t wholeOrZero(const std::string& text, const char* caption)
{
    return trimmed(text).empty() ? 0 : requiredWhole(text, caption);
}

double decimalOrZero(const std::string& text, const char* caption)
{
    if (trimmed(text).empty())
        return 0.0;
    auto v = decimalNumber(text);
    if (!v)
        throw FieldValueError(std::string(caption) + "应为数字：" + text);
    return *v;
}

} // namespace veltora::records
