#pragma once
#include "base/Failure.h"

#include <cstdint>
#include <filesystem>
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

// Bounds for an untrusted archive, from conf.ini section [exchange].
struct ArchiveLimits {
    std::uint64_t totalBytes = 4ull << 30;  // maxArchiveBytes: all entries, uncompressed
    std::uint64_t entryBytes = 4ull << 30;  // maxEntryBytes: one entry, uncompressed
    std::uint64_t entries = 100000;         // maxArchiveEntries

    static ArchiveLimits from(const shell::Settings& settings);
};

// True for a name that may become a file name inside a folder of ours: not
// empty, no folder part, no "." or "..", no drive letter, no control characters.
bool isSafeFileName(const std::string& name);

// Unpacks the files at the top of `archive` into the empty folder `into`.
// The whole archive is refused, before any file is written, when an entry
// name is unsafe (".." parts, absolute paths, drive letters, backslashes),
// two entries share a name, or a limit is exceeded; entries inside folders
// are left out. Returns the unpacked files sorted by name. On an error the
// files written so far stay in `into` for the caller to remove.
std::vector<std::filesystem::path> unpackArchive(const std::filesystem::path& archive,
                                                 const std::filesystem::path& into, const ArchiveLimits& limits);

} // namespace veltora::exchange
