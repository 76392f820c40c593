#pragma once
#include <cstddef>
#include <string>

namespace veltora::records {

// Characters (code points) of a UTF-8 text, as the length rules of the codes count them.
inline std::size_t characterCount(const std::string& text)
{
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace veltora::records
