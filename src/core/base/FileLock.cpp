/*
 * Wraps flock on a descriptor the lock owns. tryTake opens the path read-only and takes the lock
 * without blocking, the move operations hand the descriptor on, and closing it in the destructor
 * releases the lock.
 */
#include "base/FileLock.h"
#include "base/Failure.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace veltora {

std::optional<FileLock> FileLock::tryTake(const std::filesystem::path& path, Mode mode)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw systemFailure(errno, "“" + path.string() + "”");
    FileLock lock(fd);
    const int operation = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    int rc;
    // Retries only when a signal interrupts the call; EWOULDBLOCK then means another holder
    // conflicts.
    while ((rc = flock(fd, operation)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        if (errno == EWOULDBLOCK)
            return std::nullopt;
        throw systemFailure(errno, "“" + path.string() + "”");
    }
    return lock;
}

FileLock::~FileLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// The moved-from lock gets -1, so its destructor closes nothing.
FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void FileLock::share()
{
    while (flock(fd_, LOCK_SH) != 0 && errno == EINTR) {
    }
}

} // namespace veltora
