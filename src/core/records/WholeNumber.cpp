#include "records/WholeNumber.h"

#include <charconv>

namespace veltora::records {

std::optional<std::int64_t> wholeNumberValue(const std::string& text)
{
    if (text == "0")
        return 0;
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (i >= text.size() || text[i] < '1' || text[i] > '9')
        return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace veltora::records
