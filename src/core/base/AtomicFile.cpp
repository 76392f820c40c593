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

// The most bytes of the target's name that its temporary's name carries: the
// rest of that name (dot, random part, suffix) keeps it within NAME_MAX.
constexpr std::size_t kLongestStem = 200;

// How many links destinationOf() follows before it gives up, as the kernel does.
constexpr int kMostLinks = 40;

fs::path folderOf(const fs::path& target)
{
    return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

// The target's name as its temporary's name carries it, cut (between UTF-8
// characters) when it is too long to be carried whole.
std::string stemOf(const fs::path& target)
{
    const std::string name = target.filename().string();
    if (name.size() <= kLongestStem)
        return name;
    std::size_t end = kLongestStem;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "文件夹";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "设备";
    if (S_ISFIFO(mode))
        return "管道";
    if (S_ISSOCK(mode))
        return "套接字";
    return "特殊文件";
}

// The file that writing `target` replaces or makes: `target` itself, or the
// final target of the links it is. Refuses one that exists and is not a
// regular file.
fs::path destinationOf(const fs::path& target)
{
    fs::path path = target;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return path;
            throw systemFailure(errno, quoted(target));
        }
        if (S_ISREG(st.st_mode))
            return path;
        if (!S_ISLNK(st.st_mode)) {
            const std::string named = path == target ? quoted(target) : quoted(target) + "指向的" + quoted(path);
            throw Failure(FailureKind::Refused, named + "是" + kindOf(st.st_mode) + "，不是普通文件，不能写入。",
                          path.string() + " exists and is not a regular file");
        }
        if (links == kMostLinks)
            throw systemFailure(ELOOP, quoted(target));
        std::error_code ec;
        const fs::path link = fs::read_symlink(path, ec);
        if (ec)
            throw systemFailure(ec.value(), quoted(target));
        path = link.is_absolute() ? link : folderOf(path) / link;
    }
}

} // namespace

AtomicFile::AtomicFile(const fs::path& target)
    : target_(target), destination_(destinationOf(target)), note_(folderOf(destination_), stemOf(destination_))
{
    // A hidden name that no reader of the folder mistakes for data.
    std::string pattern = (folderOf(destination_) / ("." + stemOf(destination_) + ".XXXXXX")).string();
    pattern += kTemporarySuffix;
    fd_ = mkstemps(pattern.data(), static_cast<int>(kTemporarySuffix.size()));
    if (fd_ < 0)
        throw systemFailure(errno, quoted(folderOf(destination_)));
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
    // Whatever took the target's place meanwhile is refused, not replaced.
    if (destinationOf(target_) != destination_)
        throw Failure(FailureKind::Busy, quoted(target_) + "正被其他程序使用，请稍后再试。",
                      target_.string() + " was made a link elsewhere while it was written");
    std::error_code ec;
    fs::rename(temporary_, destination_, ec);
    if (ec)
        throw systemFailure(ec.value(), quoted(target_));
    committed_ = true;
    if (sync == Sync::Durable)
        syncFolder(folderOf(destination_));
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


// Removes the abandoned temporaries in `folder` whose names start with
// `prefix` and are `length` long (before a library's suffix; any length when
// 0). Returns whether none of them is left.
bool removeAbandoned(const fs::path& folder, const std::string& prefix, std::size_t length)
{
    bool allGone = true;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        const std::size_t nameLength = temporaryNameLength(name);
        if (nameLength == 0 || (length != 0 && nameLength != length) || name.rfind(prefix, 0) != 0 ||
            !it->is_regular_file(kind))
            continue;
        // A living writer holds the lock on its temporary (a library's side
        // file belongs to the temporary its name starts with); a killed one no
        // longer does.
        std::error_code removal;
        if (abandoned(folder / name.substr(0, nameLength)) && abandoned(it->path()))
            fs::remove(it->path(), removal);
        else
            removal = std::make_error_code(std::errc::device_or_resource_busy);
        allGone = allGone && !removal;
    }
    return allGone && (!ec || ec == std::errc::no_such_file_or_directory);
}

} // namespace

bool isAtomicTemporaryName(const std::string& name)
{
    return temporaryNameLength(name) > 0;
}

void removeAbandonedTemporaries(const fs::path& folder) { removeAbandoned(folder, ".", 0); }

bool removeAbandonedTemporaries(const fs::path& folder, const std::string& stem)
{
    // "." + stem + ".XXXXXX" + suffix, as the constructor names it.
    return removeAbandoned(folder, "." + stem + ".", stem.size() + 8 + kTemporarySuffix.size());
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
