#include "exchange/PreparingQueue.h"

#include <algorithm>

namespace veltora::exchange {

namespace {

// Two preparers keep the writer busy: unpacking and checking an archive
// costs about what writing it does. A few archives ahead bound the memory
// their rows take.
constexpr std::size_t kPreparers = 2;
constexpr std::size_t kAhead = 4;

} // namespace

PreparingQueue::PreparingQueue(const shell::RunContext& run, const std::vector<std::filesystem::path>& archives,
                               const ExchangeConfiguration* configuration)
    : run_(run), archives_(archives), configuration_(configuration), prepared_(archives.size())
{
    const std::size_t threads = std::min(kPreparers, archives.size());
    try {
        for (std::size_t i = 0; i < threads; ++i)
            threads_.emplace_back([this] { prepareWhileWanted(); });
    } catch (...) {
        stop();
        throw;
    }
}

PreparingQueue::~PreparingQueue() { stop(); }

void PreparingQueue::stop()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    room_.notify_all();
    for (auto& thread : threads_)
        if (thread.joinable())
            thread.join();
}

PreparedArchive PreparingQueue::take(std::size_t index)
{
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return prepared_[index].has_value(); });
    PreparedArchive archive = std::move(*prepared_[index]);
    prepared_[index].reset();
    taken_ = index + 1;
    lock.unlock();
    room_.notify_all();
    return archive;
}

void PreparingQueue::prepareWhileWanted()
{
    for (;;) {
        std::size_t index;
        {
            std::unique_lock lock(mutex_);
            room_.wait(lock, [&] { return stopping_ || next_ >= archives_.size() || next_ < taken_ + kAhead; });
            if (stopping_ || next_ >= archives_.size())
                return;
            index = next_++;
        }
        auto archive = prepareArchive(run_, archives_[index], configuration_);
        {
            const std::lock_guard lock(mutex_);
            if (stopping_)
                return; // dropped, with its work folder, as the thread ends
            prepared_[index] = std::move(archive);
        }
        ready_.notify_all();
    }
}

} // namespace veltora::exchange
