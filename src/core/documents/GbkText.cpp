/*
 * Converts text between encodings with iconv, growing the output buffer as needed. A missing
 * converter, or input that is unconvertible or cut off mid-character, throws std::runtime_error.
 */
#include "documents/GbkText.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace veltora::documents {

namespace {

std::string convert(std::string_view input, const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("no conversion from ") + from + " to " + to);
    // Starts at twice the input plus 16 bytes; 10 input bytes start with 36. On E2BIG the buffer
    // doubles and conversion resumes after the bytes already written.
    std::string out(input.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG) {
            const std::size_t used = out.size() - outLeft;
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        ok = false;
        break;
    }
    // The descriptor is closed before any throw, so it is freed on both paths.
    iconv_close(cd);
    if (!ok)
        throw std::runtime_error(std::string("text cannot be converted from ") + from + " to " + to);
    // Trims the unused tail so the result holds only converted bytes.
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

std::string utf8ToGbk(std::string_view utf8) { return convert(utf8, "GBK", "UTF-8"); }

std::string gbkToUtf8(std::string_view gbk) { return convert(gbk, "UTF-8", "GBK"); }

} // namespace veltora::documents
