#include "shell/Settings.h"

#include <charconv>
#include <climits>

namespace veltora::shell {

bool parseInteger(const std::string& text, std::int64_t& out)
{
    auto b = text.find_first_not_of(" \t");
    auto e = text.find_last_not_of(" \t");
    if (b == std::string::npos)
        return false;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    if (*first == '+')
        ++first;
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

std::int64_t Settings::integer(const std::string& section, const std::string& key, std::int64_t fallback) const
{
    auto raw = ini.value(section, key);
    std::int64_t v = 0;
    if (!raw || !parseInteger(*raw, v))
        return fallback;
    return v;
}

Settings Settings::load(const std::filesystem::path& confIni)
{
    Settings s;
    s.ini = IniFile::load(confIni);
    auto read = [&s](const char* section, const char* key, int& field) {
        auto raw = s.ini.value(section, key);
        if (!raw)
            return;
        std::int64_t v = 0;
        if (parseInteger(*raw, v) && v >= INT_MIN && v <= INT_MAX)
            field = static_cast<int>(v);
        else
            s.invalidKeys.push_back(std::string(section) + "/" + key);
    };
    read("pic_upload", "imageSizeLimit", s.imageSizeLimit);
    read("pic_upload", "imageWidth", s.imageWidth);
    read("pic_upload", "compressScale", s.compressScale);
    read("pic_upload", "imagePixelLimit", s.imagePixelLimit);
    read("sys_op", "freshTime", s.freshTime);
    read("sys_op", "freshTime2", s.freshTime2);
    read("sys", "version", s.version);
    read("record", "recordcount", s.recordcount);
    return s;
}

} // namespace veltora::shell
