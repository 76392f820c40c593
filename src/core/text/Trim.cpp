#include "text/Trim.h"

#include <cstdint>

namespace veltora::text {

namespace {

bool blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Unicode's White_Space characters beyond ASCII.
bool wideWhiteSpace(std::uint32_t point)
{
    return point == 0x85 || point == 0xA0 || point == 0x1680 || (point >= 0x2000 && point <= 0x200A) ||
           point == 0x2028 || point == 0x2029 || point == 0x202F || point == 0x205F || point == 0x3000;
}

// The code point of the UTF-8 sequence `bytes` when it is exactly one (two
// to four bytes), else nothing that counts as white space.
std::uint32_t codePoint(std::string_view bytes)
{
    const auto lead = static_cast<unsigned char>(bytes.front());
    const std::size_t length = (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || length != bytes.size())
        return 0;
    std::uint32_t point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        point = (point << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    return point;
}

// The length of the UTF-8 sequence that starts `text`.
std::size_t firstLength(std::string_view text)
{
    std::size_t n = 1;
    while (n < text.size() && n < 4 && (static_cast<unsigned char>(text[n]) >> 6) == 2)
        ++n;
    return n;
}

// The length of the UTF-8 sequence that ends `text`.
std::size_t lastLength(std::string_view text)
{
    std::size_t n = 1;
    while (n < text.size() && n < 4 && (static_cast<unsigned char>(text[text.size() - n]) >> 6) == 2)
        ++n;
    return n;
}

} // namespace

std::string trimmed(std::string_view text)
{
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::string trimmedWhiteSpace(std::string_view text)
{
    for (;;) {
        if (!text.empty() && blank(text.front())) {
            text.remove_prefix(1);
        } else if (const std::size_t n = text.empty() ? 0 : firstLength(text);
                   n > 1 && wideWhiteSpace(codePoint(text.substr(0, n)))) {
            text.remove_prefix(n);
        } else {
            break;
        }
    }
    for (;;) {
        if (!text.empty() && blank(text.back())) {
            text.remove_suffix(1);
        } else if (const std::size_t n = text.empty() ? 0 : lastLength(text);
                   n > 1 && wideWhiteSpace(codePoint(text.substr(text.size() - n)))) {
            text.remove_suffix(n);
        } else {
            break;
        }
    }
    return std::string(text);
}

} // namespace veltora::text
