/*
 * Opens an upload archive and unpacks its top-level files within the limits read from settings.
 * unpackArchive first walks every entry header and throws an ArchiveError on an unsafe name, an
 * oversized or over-inflating entry, too large a running total, a repeated top-level name or too
 * many photos, all before any entry is inflated. A second pass then handles the top-level entries.
 * Small data files are read into memory, while larger ones and photos are extracted into a work
 * folder that is asked for only when the first file is written. Photos are kept only when their
 * suffix, size and JPEG header all pass. The results are then sorted by name.
 */
#include "exchange/ArchiveUnpack.h"
#include "photos/FileData.h"
#include "photos/ShrinkPhoto.h"
#include "shell/Settings.h"
#include "zip/ZipReader.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace veltora::exchange {

namespace {

// A zero or negative setting falls back to the default, so maxArchiveEntries = 0 still allows
// 100000 entries.
std::uint64_t positiveSetting(const shell::Settings& settings, const char* key, std::uint64_t fallback)
{
    auto value = settings.integer("exchange", key, static_cast<std::int64_t>(fallback));
    return value > 0 ? static_cast<std::uint64_t>(value) : fallback;
}

// A large entry that its header says inflates to more than a hundred times
// its packed size: survey data (text, numbers, photos) packs to a few times
// smaller at best, while a few kilobytes of repeated bytes can claim
// gigabytes. Refused from the header, before any of it is inflated.
bool isInflationBomb(const zip::ZipEntry& entry)
{
    // Entries of 16 MiB or less are never taken for bombs, whatever their ratio. For example, 32
    // MiB claimed from 200 KiB packed gives 32 MiB / 100 ≈ 328 KiB > 200 KiB, so it is refused.
    constexpr std::uint64_t kLargeEntry = 16ull << 20;
    constexpr std::uint64_t kMostInflation = 100;
    return entry.size > kLargeEntry && entry.size / kMostInflation > entry.compressedSize;
}

// A stored name is refused when any of its parts could climb out of the
// target folder or be read as a root or drive on some system.
bool isSafeEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos)
        return false;
    // The bound `start <= name.size()` also visits the empty part after a trailing slash. Each
    // part between slashes is compared to "..", so "a/../b" and "a/.." are both refused, while
    // "a/..b" passes.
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
    // Rejects bytes below 0x20, such as tabs and newlines, anywhere in the name.
    return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

bool endsWithJpg(const std::string& name)
{
    if (name.size() < 4)
        return false;
    // Case-insensitive, so "P1.JPG" passes and "p1.jpeg" does not.
    std::string suffix = name.substr(name.size() - 4);
    for (auto& c : suffix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix == ".jpg";
}

// A photo is taken when the codec reads its header; its size is bounded
// (imageSizeLimit) before it is read.
bool holdsJpegData(const fs::path& file) { return photos::hasJpegHeader(photos::readFileData(file)); }

} // namespace

EntryKind entryKind(const std::string& name)
{
    // The suffix is matched anywhere in the name and ".xls" is tried first, so "a.xlsx" and
    // "b.xls.mdb" are both spreadsheets. Every other name is taken for a photo, which is filtered
    // later.
    if (name.find(".xls") != std::string::npos)
        return EntryKind::Spreadsheet;
    if (name.find(".mdb") != std::string::npos)
        return EntryKind::Database;
    return EntryKind::Photo;
}

ArchiveLimits ArchiveLimits::from(const shell::Settings& settings)
{
    ArchiveLimits limits;
    limits.totalBytes = positiveSetting(settings, "maxArchiveBytes", limits.totalBytes);
    limits.entryBytes = positiveSetting(settings, "maxEntryBytes", limits.entryBytes);
    limits.entries = positiveSetting(settings, "maxArchiveEntries", limits.entries);
    limits.photos = positiveSetting(settings, "maxArchivePhotos", limits.photos);
    limits.memoryEntryBytes = positiveSetting(settings, "maxMemoryEntryBytes", limits.memoryEntryBytes);
    // imageSizeLimit is in MiB. A negative value becomes 0, so every photo with any data is
    // skipped for size.
    limits.photoBytes = static_cast<std::uint64_t>(std::max(settings.imageSizeLimit, 0)) << 20;
    return limits;
}

bool isSafeFileName(const std::string& name)
{
    // Beyond the entry rules, allows no folder part and not ".".
    return isSafeEntryName(name) && name.find('/') == std::string::npos && name != ".";
}

UnpackedArchive unpackArchive(const fs::path& archive, const ArchiveLimits& limits,
                              const std::function<fs::path()>& workFolder)
{
    std::unique_ptr<zip::ZipReader> reader;
    try {
        reader = std::make_unique<zip::ZipReader>(archive);
    } catch (const zip::ZipError& e) {
        throw ArchiveError(e);
    }
    const auto& entries = reader->entries();
    // Checked before any header is looked at, so a huge directory is refused at once.
    if (entries.size() > limits.entries)
        throw ArchiveError(FailureKind::Refused, "压缩包中的文件超过 " + std::to_string(limits.entries) + " 个。",
                           "the archive holds more than " + std::to_string(limits.entries) + " entries");
    std::uint64_t total = 0, photos = 0;
    std::set<std::string> names;
    std::vector<std::size_t> topLevel;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        if (!isSafeEntryName(e.name))
            throw ArchiveError(FailureKind::Refused, "压缩包中有不能使用的文件名：" + e.name,
                               "the archive holds an unsafe entry name: " + e.name);
        if (e.size > limits.entryBytes || isInflationBomb(e))
            throw ArchiveError(FailureKind::Refused, "压缩包中的 " + e.name + " 超过了允许的大小。",
                               "the entry " + e.name + " is larger than allowed");
        // Directories and entries inside folders count toward the total too, although they are
        // never unpacked.
        total += e.size;
        if (total > limits.totalBytes)
            throw ArchiveError(FailureKind::Refused,
                               "压缩包解压后超过 " + std::to_string(limits.totalBytes) + " 字节。",
                               "the archive unpacks to more than " + std::to_string(limits.totalBytes) + " bytes");
        if (e.directory || e.name.find('/') != std::string::npos || e.name == ".")
            continue;
        // Duplicates are sought only among top-level names, the only ones that become files.
        if (!names.insert(e.name).second)
            throw ArchiveError(FailureKind::Corrupt, "压缩包中 " + e.name + " 出现了两次。",
                               "the archive holds the entry " + e.name + " twice");
        // Counts every name entryKind takes for a photo, including non-.jpg files that are skipped
        // later.
        if (entryKind(e.name) == EntryKind::Photo && ++photos > limits.photos)
            throw ArchiveError(FailureKind::Refused, "压缩包中的照片超过 " + std::to_string(limits.photos) + " 张。",
                               "the archive holds more than " + std::to_string(limits.photos) + " photos");
        topLevel.push_back(i);
    }
    UnpackedArchive unpacked;
    fs::path into;
    // An archive holding only small data files never creates a work folder.
    auto fileFor = [&](const std::string& name) {
        if (into.empty())
            into = workFolder();
        return into / name;
    };
    for (auto i : topLevel) {
        const auto& e = entries[i];
        const bool photo = entryKind(e.name) == EntryKind::Photo;
        try {
            if (!photo && e.size <= limits.memoryEntryBytes) {
                // Read with memoryEntryBytes as its bound, so the entry's stored size is not
                // trusted alone.
                unpacked.data.push_back({e.name, reader->read(i, limits.memoryEntryBytes), {}});
                continue;
            }
            if (!photo) {
                // A data file above memoryEntryBytes is extracted to disk, and its image keeps
                // only the path.
                FileImage large{e.name, {}, fileFor(e.name)};
                reader->extract(i, large.onDisk, limits.entryBytes);
                unpacked.data.push_back(std::move(large));
                continue;
            }
            if (!endsWithJpg(e.name)) {
                unpacked.skipped.push_back(e.name + "：不是JPG照片");
                continue;
            }
            // Compared with the header's size, so an oversized photo is skipped without being
            // extracted.
            if (e.size > limits.photoBytes) {
                unpacked.skipped.push_back(e.name + "：照片大于" + std::to_string(limits.photoBytes >> 20) + "M");
                continue;
            }
            const fs::path target = fileFor(e.name);
            reader->extract(i, target, limits.entryBytes);
            if (!holdsJpegData(target)) {
                // A .jpg file without JPEG data is deleted from the work folder so that it is not
                // filed later.
                fs::remove(target);
                unpacked.skipped.push_back(e.name + "：不是JPG照片");
                continue;
            }
            unpacked.photos.push_back(target);
        } catch (const zip::ZipError& error) {
            // Reported as an ArchiveError. Files extracted so far stay behind for the caller to
            // remove.
            throw ArchiveError(error);
        }
    }
    auto byName = [](const FileImage& a, const FileImage& b) { return a.name < b.name; };
    // Name order sets the order in which data files are merged and imported.
    std::sort(unpacked.data.begin(), unpacked.data.end(), byName);
    std::sort(unpacked.photos.begin(), unpacked.photos.end());
    std::sort(unpacked.skipped.begin(), unpacked.skipped.end());
    return unpacked;
}

} // namespace veltora::exchange
