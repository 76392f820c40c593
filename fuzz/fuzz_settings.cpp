// Feeds arbitrary bytes to the program as its conf.ini and reads every
// setting the program reads: the named ones, the archive limits and the
// upload choice. Reading a settings file never fails: a value that is not an
// integer keeps its default, and the archive limits stay positive.
#include "FuzzSupport.h"
#include "exchange/ArchiveUnpack.h"
#include "exchange/UploadArchive.h"
#include "shell/Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace veltora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto settings = shell::Settings::load(fuzz::scratchFile("conf.ini", fuzz::textOf(data, size)));
    const auto limits = exchange::ArchiveLimits::from(settings);
    if (limits.totalBytes == 0 || limits.entryBytes == 0 || limits.entries == 0 || limits.photos == 0 ||
        limits.memoryEntryBytes == 0)
        std::abort(); // a bound of nothing would refuse every archive
    exchange::chooseUploadEntry(settings, 3000);
    return 0;
}
