/*
 * Keeps a small locked note for each AtomicFile temporary written outside the program folder, and
 * at the next start clears the temporaries named by notes whose writers are gone.
 * noteTemporariesOutside stores the two folders in one process-wide, mutex-guarded record.
 * TemporaryNote reads that record, makes a uniquely named note, locks it and writes the folder and
 * stem into it, each ended by a NUL. removeStaleNotedTemporaries tries each note's lock without
 * waiting, parses the note and passes folder and stem to removeAbandonedTemporaries. The
 * destructor removes the note before closing the descriptor that holds its lock.
 */
#include "base/TemporaryNotes.h"
#include "base/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace veltora {

namespace {

constexpr std::string_view kNotePrefix = "outside-temporary.";

// Both paths are read and written only under `mutex`; an empty `notesFolder` means nothing is
// noted.
struct NoteFolders {
    std::mutex mutex;
    fs::path programFolder;
    fs::path notesFolder;
};

NoteFolders& noteFolders()
{
    static NoteFolders folders;
    return folders;
}

fs::path normalAbsolute(const fs::path& path)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    // When making the path absolute fails, the given path is still normalised: "a/./b/../c"
    // becomes "a/c".
    return (ec ? path : absolute).lexically_normal();
}

// Compares whole components, so "/p/prog/x" is inside "/p/prog" but "/p/program" is not; both
// paths must be normalised alike.
bool isInside(const fs::path& path, const fs::path& folder)
{
    auto inner = path.begin();
    for (auto part = folder.begin(); part != folder.end(); ++part, ++inner) {
        if (part->empty()) // the trailing separator of "dir/"
            continue;
        if (inner == path.end() || *inner != *part)
            return false;
    }
    return true;
}

// The folder of the temporaries a note names, if the note is complete: its
// writer completes it before it makes the temporary.
bool readNote(int fd, fs::path& folder, std::string& stem)
{
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    const std::size_t end = bytes.find('\0');
    // A complete note is two NUL-ended parts: "/x\0f\0" (size 5, end 2) gives folder "/x" and stem
    // "f". A note cut short lacks the final NUL and is refused.
    if (end == std::string::npos || bytes.size() < end + 2 || bytes.back() != '\0')
        return false;
    folder = bytes.substr(0, end);
    stem = bytes.substr(end + 1, bytes.size() - end - 2);
    return true;
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

void noteTemporariesOutside(const fs::path& programFolder, const fs::path& notesFolder)
{
    auto& folders = noteFolders();
    const std::lock_guard guard(folders.mutex);
    // Normalised once here so that each TemporaryNote compares like with like.
    folders.programFolder = normalAbsolute(programFolder);
    folders.notesFolder = notesFolder;
}

void removeStaleNotedTemporaries(const fs::path& notesFolder)
{
    std::error_code ec;
    for (fs::directory_iterator it(notesFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A starts-with test: only files carrying the prefix are taken for notes.
        if (name.rfind(kNotePrefix, 0) != 0)
            continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        fs::path folder;
        std::string stem;
        // A living writer holds its note's lock; a note being made is not yet complete.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && readNote(fd, folder, stem) &&
            removeAbandonedTemporaries(folder, stem)) {
            std::error_code ignored;
            // The note goes only when its temporaries were reported removed, so a failed removal
            // is tried again from the same note.
            fs::remove(it->path(), ignored);
        }
        ::close(fd);
    }
}

TemporaryNote::TemporaryNote(const fs::path& folder, const std::string& stem)
{
    fs::path notesFolder;
    {
        auto& folders = noteFolders();
        const std::lock_guard guard(folders.mutex);
        // The folders are copied under the mutex; the file work below runs without holding it.
        if (folders.notesFolder.empty() || isInside(normalAbsolute(folder), folders.programFolder))
            return;
        notesFolder = folders.notesFolder;
    }
    std::string pattern = (notesFolder / (std::string(kNotePrefix) + "XXXXXX")).string();
    // mkostemp replaces the six X's in place, so `pattern` then holds the note's real name.
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0)
        return;
    file_ = pattern;
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
    // Written only after the lock is held: a scanner that locked the fresh, empty file first finds
    // no complete note and leaves it.
    if (!writeAll(fd_, normalAbsolute(folder).string() + '\0' + stem + '\0')) {
        std::error_code ignored;
        fs::remove(file_, ignored);
        ::close(fd_);
        // A descriptor of -1 tells the destructor that there is no note to remove.
        fd_ = -1;
    }
}

TemporaryNote::~TemporaryNote()
{
    if (fd_ < 0)
        return;
    // Removed before its lock goes, so nobody takes it for a dead writer's.
    std::error_code ignored;
    fs::remove(file_, ignored);
    ::close(fd_);
}

} // namespace veltora
