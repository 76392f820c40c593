/*
 * Returns the int64 value of a text that text::IsInteger accepts; from_chars failing, as on a
 * value beyond int64, or stopping early gives nothing.
 */
#include "records/WholeNumber.h"
#include "text/Validators.h"

#include <charconv>

namespace veltora::records {

std::optional<std::int64_t> wholeNumberValue(const std::string& text)
{
    if (!text::IsInteger(text))
        return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace veltora::records
