/*
 * Hands out indices from one shared atomic counter to helper threads and the calling thread. The
 * first exception is caught under a mutex and rethrown once every thread has joined.
 */
#include "base/ParallelFor.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace veltora {

void parallelFor(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work,
                 std::atomic<bool>* stopped)
{
    if (count == 0)
        return;
    // Starts at 1 because the caller runs item 0 itself before joining the shared loop.
    std::atomic<std::size_t> next{1}; // item 0 is the calling thread's
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto runItem = [&](std::size_t i) {
        try {
            work(i);
        } catch (...) {
            const std::lock_guard lock(failureLock);
            if (!failure) {
                failure = std::current_exception();
                // Stops every loop from taking new items; items already running still finish.
                failed = true;
                if (stopped)
                    *stopped = true;
            }
        }
    };
    auto runWhileWanted = [&] {
        for (std::size_t i = next++; i < count && !failed; i = next++)
            runItem(i);
    };
    {
        std::vector<std::jthread> helpers; // joined at the end of this block
        // There are min(threads, count) - 1 helpers: threads 4 and count 2 give one helper, and
        // threads 0 or 1 give none.
        for (std::size_t t = 1; t < std::min(threads, count); ++t)
            helpers.emplace_back(runWhileWanted);
        runItem(0);
        runWhileWanted();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace veltora
