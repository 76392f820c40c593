// parallelFor: every item once, item 0 on the calling thread, and a failure
// on any thread — the calling thread's progress asking to stop included —
// stops the handing out of items and comes back on the calling thread once
// the others have ended.
#include "base/Failure.h"
#include "base/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace veltora;

TEST(ParallelFor, RunsEveryItemOnceWithTheFirstOnTheCallingThread)
{
    for (std::size_t count : {0u, 1u, 3u, 1000u}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> runs(count);
        std::thread::id firstOn;
        parallelFor(count, 4, [&](std::size_t i) {
            ++runs[i];
            if (i == 0)
                firstOn = std::this_thread::get_id();
        });
        for (const auto& r : runs)
            EXPECT_EQ(r.load(), 1);
        if (count > 0) {
            EXPECT_EQ(firstOn, std::this_thread::get_id());
        }
    }
}

// Every item but the failing one waits for the stop, as the long parts of the
// data checks do: the run ends only when the failure stops it.
TEST(ParallelFor, TheFirstFailureStopsTheRunAndComesBackHere)
{
    struct Case {
        const char* what;
        std::size_t failing; // item 0 is the calling thread's, item 1 another thread's
    };
    for (const Case c : {Case{"the calling thread's progress asks to stop", 0}, Case{"an item on another thread fails", 1}}) {
        SCOPED_TRACE(c.what);
        constexpr std::size_t kThreads = 4;
        std::atomic<bool> stopped{false};
        std::atomic<std::size_t> started{0};
        try {
            parallelFor(
                100000, kThreads,
                [&](std::size_t i) {
                    ++started;
                    if (i == c.failing)
                        throw Failure(FailureKind::Busy, "stop");
                    while (!stopped)
                        std::this_thread::yield();
                },
                &stopped);
            ADD_FAILURE() << "no failure came back";
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), FailureKind::Busy);
        }
        EXPECT_LE(started.load(), kThreads) << "items were handed out after the failure";
    }
}
