#pragma once
#include "exchange/PreparedArchive.h"

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace veltora::exchange {

// Prepares a run's archives on threads of its own, ahead of the thread that
// imports them, which takes them in order; how far ahead is bounded by a
// count of archives and by the bytes of their data files. Going away (at the end of a
// run, a full disk or a cancel) stops the threads after the archive each is
// preparing; archives prepared but never taken go with their work folders.
class PreparingQueue {
public:
    // `run`, `archives` and `configuration` must outlive the queue.
    PreparingQueue(const shell::RunContext& run, const std::vector<std::filesystem::path>& archives,
                   const ExchangeConfiguration* configuration);
    ~PreparingQueue();
    PreparingQueue(const PreparingQueue&) = delete;
    PreparingQueue& operator=(const PreparingQueue&) = delete;

    // The prepared archive of `archives[index]`; waits for it. Indices are
    // taken in increasing order.
    PreparedArchive take(std::size_t index);

    // Hands back an archive the writer is done with: a preparing thread frees
    // it and removes its work folder, off the writer's thread.
    void drop(PreparedArchive archive);

private:
    void prepareWhileWanted();
    bool mayStartNext() const; // with the lock held
    void stop(); // ends and joins the threads

    const shell::RunContext& run_;
    const std::vector<std::filesystem::path>& archives_;
    const ExchangeConfiguration* configuration_;
    std::mutex mutex_;
    std::condition_variable ready_; // an archive was prepared
    std::condition_variable room_;  // an archive was taken or dropped, or the queue is stopping
    std::vector<std::optional<PreparedArchive>> prepared_;
    std::vector<PreparedArchive> dropped_;
    std::size_t next_ = 0;  // the next archive to prepare
    std::size_t taken_ = 0; // archives taken so far
    std::size_t held_ = 0;  // data bytes of the archives prepared and not yet taken
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace veltora::exchange
