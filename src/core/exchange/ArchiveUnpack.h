#pragma once
#include "base/Failure.h"
#include "base/FileImage.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace veltora::shell { struct Settings; }

namespace veltora::exchange {

// An archive refused before anything of it was used.
class ArchiveError : public Failure {
public:
    using Failure::Failure;
    explicit ArchiveError(const Failure& failure) : Failure(failure) {}
};

// Bounds for an untrusted archive, from conf.ini sections [exchange] and
// [pic_upload].
struct ArchiveLimits {
    std::uint64_t totalBytes = 4ull << 30;  // maxArchiveBytes: all entries, uncompressed
    // maxEntryBytes: one entry, uncompressed. Photos are far smaller, so this
    // bounds a database copy or spreadsheet: a province's summary database is
    // a fraction of it, and a larger entry is refused from its header alone.
    std::uint64_t entryBytes = 512ull << 20;
    std::uint64_t entries = 100000;         // maxArchiveEntries
    std::uint64_t photos = 20000;           // maxArchivePhotos
    std::uint64_t photoBytes = 5ull << 20;  // imageSizeLimit (MiB): one photo
    std::uint64_t memoryEntryBytes = 64ull << 20; // maxMemoryEntryBytes: a data file held in memory

    static ArchiveLimits from(const shell::Settings& settings);
};

// True for a name that may become a file name inside a folder of ours: not
// empty, no folder part, no "." or "..", no drive letter, no control characters.
bool isSafeFileName(const std::string& name);

// What an archive's file is taken for, by its name.
enum class EntryKind { Spreadsheet, Database, Photo };
EntryKind entryKind(const std::string& name);

struct UnpackedArchive {
    std::vector<FileImage> data;              // database copies and spreadsheets, in memory, by name
    std::vector<std::filesystem::path> photos; // sorted by name
    std::vector<std::string> skipped;          // "name：reason" for each photo left out
};

// Unpacks the files at the top of `archive`: database copies and
// spreadsheets into memory (those larger than `memoryEntryBytes` into a file,
// named by their image's `onDisk`), photos into files. Files go into the
// empty folder that `workFolder` gives when the first one is reached. The whole archive is refused,
// before anything is inflated, when an entry name is unsafe (".." parts,
// absolute paths, drive letters, backslashes), two entries share a name, or
// a limit is exceeded (more photos than allowed among them); entries inside
// folders are left out. A photo that breaks the photo rules (a .jpg file
// holding JPEG data, at most imageSizeLimit MiB) is skipped with a line. On
// an error the files written so far stay in their folder for the caller to
// remove.
UnpackedArchive unpackArchive(const std::filesystem::path& archive, const ArchiveLimits& limits,
                              const std::function<std::filesystem::path()>& workFolder);

} // namespace veltora::exchange
