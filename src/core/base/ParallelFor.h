#pragma once
#include <atomic>
#include <cstddef>
#include <functional>

namespace veltora {

// Runs work(i) for every i in [0, count) on up to `threads` threads, the
// calling thread among them; item 0 always runs on the calling thread (the
// one that owns the caller's database connection and reports progress), the
// others go to whichever thread is free next. Anything an item throws —
// progress that asks to stop included — stops the handing out of items, sets
// `stopped` when given (for long items to look at and end early), and is
// rethrown on the calling thread once every thread has ended; only the first
// failure is kept.
void parallelFor(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work,
                 std::atomic<bool>* stopped = nullptr);

} // namespace veltora
