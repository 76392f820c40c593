/*
 * Reads conf.ini into Settings. load fills the named integer fields, and integer() reads any other
 * key on demand from the same parsed file.
 */
#include "shell/Settings.h"
#include "text/Numbers.h"

#include <climits>

namespace veltora::shell {

std::int64_t Settings::integer(const std::string& section, const std::string& key, std::int64_t fallback) const
{
    // The file's values are trimmed when it is read.
    auto raw = ini.value(section, key);
    auto v = raw ? text::parseWholeNumber(*raw) : std::nullopt;
    // A missing or unparsable value gives the fallback silently; unlike in load, nothing is added
    // to invalidKeys.
    return v.value_or(fallback);
}

Settings Settings::load(const std::filesystem::path& confIni)
{
    Settings s;
    s.ini = IniFile::load(confIni);
    auto read = [&s](const char* section, const char* key, int& field) {
        auto raw = s.ini.value(section, key);
        // An absent key keeps the field's default and is not reported.
        if (!raw)
            return;
        auto v = text::parseWholeNumber(*raw);
        // A whole number outside int is refused like text: for example, 3000000000 is above
        // INT_MAX (2147483647). The default stays and "section/key" is listed.
        if (v && *v >= INT_MIN && *v <= INT_MAX)
            field = static_cast<int>(*v);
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
    read("position", "maxDistanceFromDepot", s.maxDistanceFromDepot);
    return s;
}

} // namespace veltora::shell
