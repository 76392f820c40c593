#include "sheets/CompressionWatch.h"

#include <dlfcn.h>

namespace veltora::sheets {

namespace {

thread_local CompressionWatch* current = nullptr;

} // namespace

CompressionWatch::CompressionWatch(std::function<void(std::uint64_t)> seen)
    : seen_(std::move(seen)), outer_(current)
{
    current = this;
}

CompressionWatch::~CompressionWatch() { current = outer_; }

bool CompressionWatch::add(unsigned bytes) noexcept
{
    if (stopped_)
        return false;
    bytes_ += bytes;
    try {
        seen_(bytes_);
    } catch (...) {
        stopped_ = std::current_exception();
        return false;
    }
    return true;
}

void CompressionWatch::rethrowIfStopped() const
{
    if (stopped_)
        std::rethrow_exception(stopped_);
}

} // namespace veltora::sheets

// Stands in front of minizip's own function (a program's symbols are found
// before those of the libraries it loads): counts the block for the watch of
// this thread, then hands it on. ZIP_ERRNO (-1) refuses it.
extern "C" __attribute__((visibility("default"))) int zipWriteInFileInZip(void* file, const void* buf, unsigned len)
{
    using Write = int (*)(void*, const void*, unsigned);
    static const auto minizip = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "zipWriteInFileInZip"));
    if (veltora::sheets::current && !veltora::sheets::current->add(len))
        return -1;
    return minizip(file, buf, len);
}
