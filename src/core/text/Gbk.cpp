#include "text/Gbk.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace veltora::text {

namespace {

// One iconv descriptor per conversion, closed on scope exit.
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

std::optional<std::string> convertWhole(const char* to, const char* from, std::string_view in)
{
    Converter converter(to, from);
    std::string out;
    if (!converter.convert(in, out))
        return std::nullopt;
    return out;
}

} // namespace

std::optional<std::string> toGbk(std::string_view utf8) { return convertWhole("GBK", "UTF-8", utf8); }

std::optional<std::string> fromGbk(std::string_view gbk) { return convertWhole("UTF-8", "GBK", gbk); }

} // namespace veltora::text
