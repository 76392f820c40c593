/*
 * Counts the bytes UTF-8 text takes in GBK. It converts the text through a per-thread iconv
 * descriptor and sums the output sizes, without keeping the converted text.
 */
#include "text/GbkLength.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace veltora::text {

namespace {

class GbkConverter {
public:
    GbkConverter() : cd_(iconv_open("GBK", "UTF-8"))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert UTF-8 to GBK");
    }
    ~GbkConverter() { iconv_close(cd_); }
    GbkConverter(const GbkConverter&) = delete;
    GbkConverter& operator=(const GbkConverter&) = delete;
    iconv_t handle() const { return cd_; }

private:
    iconv_t cd_;
};

// Bytes of the UTF-8 sequence that starts with `lead`; 0 when `lead` cannot start one.
std::size_t utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

std::size_t gbkByteLength(std::string_view utf8)
{
    thread_local GbkConverter converter;
    iconv_t cd = converter.handle();
    // This resets the shift state, since the thread_local descriptor may carry state from an
    // earlier call.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);

    std::size_t total = 0;
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char buffer[256];
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        total += sizeof buffer - outLeft;
        // E2BIG only means the buffer filled, so the loop goes on converting the rest.
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: a character GBK lacks, or bytes that are not UTF-8.
        std::size_t length = utf8SequenceLength(static_cast<unsigned char>(*in));
        // A sequence is whole when it has a valid lead followed by enough continuation bytes
        // (10xxxxxx). A sequence cut short at the end, or a byte that cannot lead one, is not
        // whole.
        bool whole = length > 1 && length <= inLeft;
        for (std::size_t i = 1; whole && i < length; ++i)
            whole = (static_cast<unsigned char>(in[i]) & 0xC0) == 0x80;
        std::size_t skip = whole ? length : 1;
        // A whole character that GBK lacks, such as a four-byte one, counts 2. A lone malformed
        // byte counts 1, and the scan moves one byte on.
        total += whole ? 2 : 1;
        in += skip;
        inLeft -= skip;
        // The descriptor is reset after the skip so conversion restarts cleanly at the next byte.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return total;
}

} // namespace veltora::text
