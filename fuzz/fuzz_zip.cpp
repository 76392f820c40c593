// Feeds arbitrary bytes to the unpacking of an upload or photo archive, with
// small limits so that each bound is reached: entry names, claimed and real
// sizes, counts, photos and data files held in memory or unpacked to disk.
// ArchiveError is the expected answer to a bad archive; whatever is unpacked
// lies in the work folder and within the limits.
#include "FuzzSupport.h"
#include "exchange/ArchiveUnpack.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace veltora;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto archive = fuzz::scratchFile("archive.zip", fuzz::textOf(data, size));
    const fs::path work = fuzz::scratchFolder() / "work";
    fs::remove_all(work);
    exchange::ArchiveLimits limits;
    limits.totalBytes = 4u << 20;
    limits.entryBytes = 1u << 20;
    limits.entries = 64;
    limits.photos = 16;
    limits.photoBytes = 256u << 10;
    limits.memoryEntryBytes = 16u << 10;
    auto workFolder = [&] {
        fs::create_directory(work);
        return work;
    };
    try {
        const auto unpacked = exchange::unpackArchive(archive, limits, workFolder);
        std::uint64_t total = 0;
        for (const auto& photo : unpacked.photos) {
            if (photo.parent_path() != work || fs::file_size(photo) > limits.photoBytes)
                std::abort();
            total += fs::file_size(photo);
        }
        for (const auto& file : unpacked.data) {
            if (!exchange::isSafeFileName(file.name) || file.bytes.size() > limits.memoryEntryBytes ||
                (!file.onDisk.empty() && file.onDisk.parent_path() != work))
                std::abort();
            total += file.size();
        }
        if (total > limits.totalBytes)
            std::abort();
    } catch (const exchange::ArchiveError&) {
    }
    return 0;
}
