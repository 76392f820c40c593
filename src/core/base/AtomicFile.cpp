#include "base/AtomicFile.h"
#include "base/Failure.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace veltora {

namespace {

constexpr std::string_view kTemporarySuffix = ".veltora-tmp";

std::string quoted(const fs::path& p) { return "“" + p.string() + "”"; }

fs::path folderOf(const fs::path& target)
{
    return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

} // namespace

AtomicFile::AtomicFile(const fs::path& target) : target_(target)
{
    // A hidden name that no reader of the folder mistakes for data.
    std::string pattern = (folderOf(target) / ("." + target.filename().string() + ".XXXXXX")).string();
    pattern += kTemporarySuffix;
    fd_ = mkstemps(pattern.data(), static_cast<int>(kTemporarySuffix.size()));
    if (fd_ < 0)
        throw systemFailure(errno, quoted(folderOf(target)));
    temporary_ = pattern;
    flock(fd_, LOCK_EX | LOCK_NB);
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
    }
}

void AtomicFile::write(std::span<const std::uint8_t> bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw systemFailure(errno, quoted(target_));
        written += static_cast<std::size_t>(n);
    }
}

void AtomicFile::write(std::string_view text)
{
    write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void AtomicFile::commit()
{
    // A library may have replaced the file at the temporary name: synchronise
    // what is there now, through a fresh descriptor.
    int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw systemFailure(errno, quoted(target_));
    const bool synced = fsync(fd) == 0 && fchmod(fd, 0644) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced)
        throw systemFailure(error, quoted(target_));
    std::error_code ec;
    fs::rename(temporary_, target_, ec);
    if (ec)
        throw systemFailure(ec.value(), quoted(target_));
    committed_ = true;
    syncFolder(folderOf(target_));
}

void writeFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes)
{
    AtomicFile file(target);
    file.write(bytes);
    file.commit();
}

void writeFileAtomically(const fs::path& target, std::string_view text)
{
    AtomicFile file(target);
    file.write(text);
    file.commit();
}

bool isAtomicTemporaryName(const std::string& name)
{
    return name.size() > kTemporarySuffix.size() && name.front() == '.' && name.ends_with(kTemporarySuffix);
}

void removeAbandonedTemporaries(const fs::path& folder)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isAtomicTemporaryName(it->path().filename().string()) || !it->is_regular_file(ec))
            continue;
        int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A living writer holds the lock; a killed one no longer does.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
        ::close(fd);
    }
}

void syncFolder(const fs::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    ::close(fd);
}

} // namespace veltora
