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

Failure AtomicFile::failure(int error, const std::string& detail) const
{
    return systemFailure(error, quoted(target_), detail);
}

void AtomicFile::commit(Sync sync)
{
    // A library may have replaced the file at the temporary name (libzip
    // renames its own temporary over it): synchronise what is there now,
    // through a fresh descriptor that takes over the lock.
    int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw systemFailure(errno, quoted(target_));
    struct stat now {}, ours {};
    if (fstat(fd, &now) == 0 && fstat(fd_, &ours) == 0 && now.st_ino == ours.st_ino && now.st_dev == ours.st_dev) {
        ::close(fd);
    } else {
        flock(fd, LOCK_EX | LOCK_NB);
        ::close(fd_);
        fd_ = fd;
    }
    if ((sync == Sync::Durable && fsync(fd_) != 0) || fchmod(fd_, 0644) != 0)
        throw systemFailure(errno, quoted(target_));
    std::error_code ec;
    fs::rename(temporary_, target_, ec);
    if (ec)
        throw systemFailure(ec.value(), quoted(target_));
    committed_ = true;
    if (sync == Sync::Durable)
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

void copyFileAtomically(const fs::path& source, const fs::path& target)
{
    AtomicFile copy(target);
    std::error_code ec;
    fs::copy_file(source, copy.temporaryPath(), fs::copy_options::overwrite_existing, ec);
    if (ec)
        throw copy.failure(ec.value(), "copying " + source.string() + ": " + ec.message());
    copy.commit();
}

namespace {

// The length of the AtomicFile temporary's name within `name` (the whole
// name, or the part before a library's suffix), or 0 when it is none.
std::size_t temporaryNameLength(const std::string& name)
{
    if (name.empty() || name.front() != '.')
        return 0;
    const std::size_t at = name.find(kTemporarySuffix, 1);
    if (at == std::string::npos)
        return 0;
    const std::size_t end = at + kTemporarySuffix.size();
    if (end == name.size() || name[end] == '.' || name[end] == '-')
        return end;
    return 0;
}

// Whether no living AtomicFile holds `file`.
bool abandoned(const fs::path& file)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace

bool isAtomicTemporaryName(const std::string& name)
{
    return temporaryNameLength(name) > 0;
}

void removeAbandonedTemporaries(const fs::path& folder)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::size_t length = temporaryNameLength(name);
        if (length == 0 || !it->is_regular_file(ec))
            continue;
        // A living writer holds the lock on its temporary (a library's side
        // file belongs to the temporary its name starts with); a killed one no
        // longer does.
        if (abandoned(folder / name.substr(0, length)) && abandoned(it->path())) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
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
