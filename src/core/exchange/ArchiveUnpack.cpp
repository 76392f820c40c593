#include "exchange/ArchiveUnpack.h"
#include "shell/Settings.h"
#include "zip/ZipReader.h"

#include <algorithm>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace veltora::exchange {

namespace {

std::uint64_t positiveSetting(const shell::Settings& settings, const char* key, std::uint64_t fallback)
{
    auto value = settings.integer("exchange", key, static_cast<std::int64_t>(fallback));
    return value > 0 ? static_cast<std::uint64_t>(value) : fallback;
}

// A stored name is refused when any of its parts could climb out of the
// target folder or be read as a root or drive on some system.
bool isSafeEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        auto slash = name.find('/', start);
        if (slash == std::string::npos)
            slash = name.size();
        std::string part = name.substr(start, slash - start);
        if (part == "..")
            return false;
        start = slash + 1;
    }
    return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

} // namespace

ArchiveLimits ArchiveLimits::from(const shell::Settings& settings)
{
    ArchiveLimits limits;
    limits.totalBytes = positiveSetting(settings, "maxArchiveBytes", limits.totalBytes);
    limits.entryBytes = positiveSetting(settings, "maxEntryBytes", limits.entryBytes);
    limits.entries = positiveSetting(settings, "maxArchiveEntries", limits.entries);
    return limits;
}

bool isSafeFileName(const std::string& name)
{
    return isSafeEntryName(name) && name.find('/') == std::string::npos && name != ".";
}

std::vector<fs::path> unpackArchive(const fs::path& archive, const fs::path& into, const ArchiveLimits& limits)
{
    std::unique_ptr<zip::ZipReader> reader;
    try {
        reader = std::make_unique<zip::ZipReader>(archive);
    } catch (const zip::ZipError& e) {
        throw ArchiveError(e);
    }
    const auto& entries = reader->entries();
    if (entries.size() > limits.entries)
        throw ArchiveError(FailureKind::Refused, "压缩包中的文件超过 " + std::to_string(limits.entries) + " 个。",
                           "the archive holds more than " + std::to_string(limits.entries) + " entries");
    std::uint64_t total = 0;
    std::set<std::string> names;
    std::vector<std::size_t> topLevel;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        if (!isSafeEntryName(e.name))
            throw ArchiveError(FailureKind::Refused, "压缩包中有不能使用的文件名：" + e.name,
                               "the archive holds an unsafe entry name: " + e.name);
        if (e.size > limits.entryBytes)
            throw ArchiveError(FailureKind::Refused, "压缩包中的 " + e.name + " 超过了允许的大小。",
                               "the entry " + e.name + " is larger than allowed");
        total += e.size;
        if (total > limits.totalBytes)
            throw ArchiveError(FailureKind::Refused,
                               "压缩包解压后超过 " + std::to_string(limits.totalBytes) + " 字节。",
                               "the archive unpacks to more than " + std::to_string(limits.totalBytes) + " bytes");
        if (e.directory || e.name.find('/') != std::string::npos || e.name == ".")
            continue;
        if (!names.insert(e.name).second)
            throw ArchiveError(FailureKind::Corrupt, "压缩包中 " + e.name + " 出现了两次。",
                               "the archive holds the entry " + e.name + " twice");
        topLevel.push_back(i);
    }
    std::vector<fs::path> files;
    for (auto i : topLevel) {
        fs::path target = into / entries[i].name;
        try {
            reader->extract(i, target, limits.entryBytes);
        } catch (const zip::ZipError& e) {
            throw ArchiveError(e);
        }
        files.push_back(target);
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace veltora::exchange
