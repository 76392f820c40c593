#include "exchange/PreparingQueue.h"

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

namespace veltora::exchange {

namespace {

// Two preparers keep the writer busy: unpacking and checking an archive
// costs about what writing it does. Small archives are prepared well ahead,
// so that the preparers need not stop while the writer waits for a commit;
// large ones only as far as their data files (and the rows read from them)
// fit a budget of memory.
constexpr std::size_t kPreparers = 2;
constexpr std::size_t kAhead = 16;
constexpr std::size_t kHeldBytes = 256u << 20;

std::size_t dataBytes(const PreparedArchive& archive)
{
    std::size_t bytes = 0;
    for (const auto& data : archive.data)
        bytes += data.file.size();
    return bytes;
}

// The writer is what a run waits for; preparers that are ahead only need the
// time it leaves. A lower priority for this thread alone (Linux keeps one per
// thread) keeps them from crowding it off a core.
void yieldToTheWriter()
{
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), std::min(getpriority(PRIO_PROCESS, 0) + 5, 19));
}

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
    held_ -= dataBytes(archive);
    taken_ = index + 1;
    lock.unlock();
    room_.notify_all();
    return archive;
}

void PreparingQueue::drop(PreparedArchive archive)
{
    {
        const std::lock_guard lock(mutex_);
        dropped_.push_back(std::move(archive));
    }
    room_.notify_one();
}

// The archive the writer waits for next is always started, whatever the budget.
bool PreparingQueue::mayStartNext() const
{
    return next_ == taken_ || (next_ < taken_ + kAhead && held_ < kHeldBytes);
}

void PreparingQueue::prepareWhileWanted()
{
    yieldToTheWriter();
    for (;;) {
        std::vector<PreparedArchive> done;
        std::optional<std::size_t> index;
        {
            std::unique_lock lock(mutex_);
            room_.wait(lock,
                       [&] { return stopping_ || !dropped_.empty() || next_ >= archives_.size() || mayStartNext(); });
            done.swap(dropped_);
            if (!stopping_ && next_ < archives_.size() && mayStartNext())
                index = next_++;
            else if (done.empty())
                return;
        }
        // Removing an archive's work folder waits for the disk, and its rows
        // were allocated here: both cost the writer more than this thread.
        done.clear();
        if (!index)
            continue;
        auto archive = prepareArchive(run_, archives_[*index], configuration_);
        {
            const std::lock_guard lock(mutex_);
            if (stopping_)
                return; // dropped, with its work folder, as the thread ends
            held_ += dataBytes(archive);
            prepared_[*index] = std::move(archive);
        }
        ready_.notify_all();
    }
}

} // namespace veltora::exchange
