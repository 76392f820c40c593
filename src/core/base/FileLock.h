#pragma once
#include <filesystem>
#include <optional>

namespace veltora {

// An advisory lock (flock) on a file or folder, held until destroyed. Each
// lock has a descriptor of its own, so two holders in one process exclude
// each other just as two processes do. The descriptor is closed on exec, so
// a program started meanwhile never inherits the lock.
class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    // Takes the lock without waiting; nothing when a holder's lock conflicts.
    // Throws veltora::Failure when `path` cannot be opened.
    static std::optional<FileLock> tryTake(const std::filesystem::path& path, Mode mode);

    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Turns an exclusive lock into a shared one; never waits, as nobody else
    // can hold the lock while this one is exclusive.
    void share();

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace veltora
