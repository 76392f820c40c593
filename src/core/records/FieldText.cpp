/*
 * Turns stored values into edit-field text and edit-field text into the numbers a save writes; the
 * parsers trim first and throw FieldValueError with the field's caption when the text is not a
 * number.
 */
#include "records/FieldText.h"
#include "text/Numbers.h"
#include "text/Trim.h"

#include <charconv>
#include <cmath>

namespace veltora::records {

std::string numberText(const db::Value& value)
{
    if (auto i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (auto d = std::get_if<double>(&value)) {
        // A double with no fraction and below 1e15 in size prints as an integer, e.g. 3.0 gives
        // "3"; the bound keeps the int64 cast in range, and larger values fall through to the
        // general format.
        if (std::nearbyint(*d) == *d && std::fabs(*d) < 1e15)
            return std::to_string(static_cast<std::int64_t>(*d));
        // As printf's "%.15g", without its cost.
        char buf[64];
        const auto end = std::to_chars(buf, buf + sizeof buf, *d, std::chars_format::general, 15).ptr;
        return std::string(buf, end);
    }
    if (auto s = std::get_if<std::string>(&value))
        return *s;
    // Any other alternative of the value shows as empty text.
    return {};
}

std::int64_t requiredWhole(const std::string& text, const char* caption)
{
    auto v = text::parseWholeNumber(text::trimmed(text));
    if (!v)
        throw FieldValueError(std::string(caption) + "应为整数：" + text);
    return *v;
}

std::int64_t wholeOrZero(const std::string& text, const char* caption)
{
    return text::trimmed(text).empty() ? 0 : requiredWhole(text, caption);
}

double decimalOrZero(const std::string& text, const char* caption)
{
    const std::string t = text::trimmed(text);
    if (t.empty())
        return 0.0;
    auto v = text::parseDecimal(t);
    if (!v)
        throw FieldValueError(std::string(caption) + "应为数字：" + text);
    return *v;
}

} // namespace veltora::records
