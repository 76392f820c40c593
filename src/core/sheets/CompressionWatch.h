#pragma once
#include <cstdint>
#include <exception>
#include <functional>

namespace veltora::sheets {

// libxlsxwriter writes a workbook's parts only when it closes the workbook,
// handing each part block by block to minizip to compress: for a sheet of
// millions of rows the one long step, with no progress of its own. While a
// watch lives on a thread, every block compressed on that thread is counted
// and `seen(bytes so far)` called; when `seen` throws, the block is refused,
// the close fails, and rethrowIfStopped() passes the exception on.
class CompressionWatch {
public:
    explicit CompressionWatch(std::function<void(std::uint64_t)> seen);
    ~CompressionWatch();
    CompressionWatch(const CompressionWatch&) = delete;
    CompressionWatch& operator=(const CompressionWatch&) = delete;

    // For the hook in front of minizip: false refuses the block.
    bool add(unsigned bytes) noexcept;
    void rethrowIfStopped() const;

private:
    std::function<void(std::uint64_t)> seen_;
    std::uint64_t bytes_ = 0;
    std::exception_ptr stopped_;
    CompressionWatch* outer_;
};

} // namespace veltora::sheets
