#pragma once
#include "shell/IniFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace veltora::shell {

// The values of conf.ini, each an integer with its default. A value that is
// not an integer takes the default and its "section/key" is listed in
// `invalidKeys`, so the program can report it once at start.
struct Settings {
    int imageSizeLimit = 5; // MiB
    int imageWidth = 1024;  // pixels, longer side of a shrunk photo
    int compressScale = 50; // JPEG quality
    int imagePixelLimit = 100; // megapixels a photo may declare
    int freshTime = 500;    // ms
    int freshTime2 = 800;   // ms
    int version = 0;        // 1 = summary edition
    int recordcount = 3000;
    int maxDistanceFromDepot = 5000; // metres a warehouse or tank may lie from its depot before its editor asks

    IniFile ini;
    std::vector<std::string> invalidKeys;

    bool summaryEdition() const { return version == 1; }

    // Any further integer setting, read and checked like the ones above.
    std::int64_t integer(const std::string& section, const std::string& key, std::int64_t fallback) const;

    static Settings load(const std::filesystem::path& confIni);
};

} // namespace veltora::shell
