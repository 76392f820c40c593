#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace veltora::shell {

// A plain INI file: [section] headers and key=value lines; ';' and '#' start
// comments. Section and key names compare without regard to letter case.
class IniFile {
public:
    static IniFile load(const std::filesystem::path& file); // missing file → empty
    static IniFile parse(const std::string& text);

    std::optional<std::string> value(const std::string& section, const std::string& key) const;

private:
    std::map<std::string, std::string> values_; // "section/key" in lower case → value
};

} // namespace veltora::shell
