/*
 * Reads INI text into a flat map keyed by lower-cased "section/key" and answers lookups through
 * the same lowering, so names match in any letter case while values keep theirs. load only reads
 * the whole file and hands its text to parse.
 */
#include "shell/IniFile.h"
#include "text/Trim.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace veltora::shell {

namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

} // namespace

IniFile IniFile::load(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // An unopenable file yields an empty IniFile, so every lookup returns nullopt.
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

IniFile IniFile::parse(const std::string& text)
{
    IniFile ini;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        line = text::trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = lower(text::trimmed(line.substr(1, line.size() - 2)));
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // Keys before any header go under the empty section ("/key"); the split is at the first
        // '=', so values may hold '='; a repeated key keeps its last value.
        ini.values_[section + "/" + lower(text::trimmed(line.substr(0, eq)))] = text::trimmed(line.substr(eq + 1));
    }
    return ini;
}

std::optional<std::string> IniFile::value(const std::string& section, const std::string& key) const
{
    auto it = values_.find(lower(section) + "/" + lower(key));
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

} // namespace veltora::shell
