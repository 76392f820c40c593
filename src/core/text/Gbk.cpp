#include "text/Gbk.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace veltora::text {

namespace {

// One iconv descriptor, closed on scope exit. Each thread keeps one per
// direction: opening a descriptor costs more than converting a field.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much of `in` as it can, appending to `out`. Returns false at
    // the first byte sequence it cannot convert, leaving `in` pointing at it.
    bool convert(std::string_view& in, std::string& out)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr); // a fresh start after an earlier failure
        char buffer[512];
        while (!in.empty()) {
            auto* src = const_cast<char*>(in.data());
            std::size_t srcLeft = in.size();
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            in.remove_prefix(in.size() - srcLeft);
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t cd_;
};

// Length of the UTF-8 sequence starting with `lead`; 1 for a stray byte.
std::size_t utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2)
        return 2;
    return 1;
}

Converter& toGbkConverter()
{
    thread_local Converter converter("GBK", "UTF-8");
    return converter;
}

std::optional<std::string> convertWhole(Converter& converter, std::string_view in)
{
    std::string out;
    if (!converter.convert(in, out))
        return std::nullopt;
    return out;
}

// The GBK length of what GBK can hold, plus `unheld` for each character (or
// malformed byte) it cannot.
std::size_t gbkLength(std::string_view utf8, std::size_t unheld)
{
    std::size_t ascii = 0;
    for (unsigned char c : utf8)
        ascii += c < 0x80;
    if (ascii == utf8.size())
        return ascii;

    Converter& converter = toGbkConverter();
    std::size_t length = 0;
    std::string out;
    while (!converter.convert(utf8, out)) {
        length += unheld;
        std::size_t skip = utf8SequenceLength(static_cast<unsigned char>(utf8.front()));
        utf8.remove_prefix(std::min(skip, utf8.size()));
    }
    return length + out.size();
}

} // namespace

std::size_t gbkByteLength(std::string_view utf8) { return gbkLength(utf8, 2); }

std::size_t gbkHeldByteLength(std::string_view utf8) { return gbkLength(utf8, 0); }

std::optional<std::string> toGbk(std::string_view utf8) { return convertWhole(toGbkConverter(), utf8); }

std::optional<std::string> fromGbk(std::string_view gbk)
{
    thread_local Converter converter("UTF-8", "GBK");
    return convertWhole(converter, gbk);
}

} // namespace veltora::text
