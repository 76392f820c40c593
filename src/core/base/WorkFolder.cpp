#include "base/WorkFolder.h"
#include "base/Failure.h"
#include "text/TimeStamps.h"

#include <cerrno>
#include <cctype>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace veltora {

namespace {

constexpr const char* kJournal = "staged";
constexpr std::string_view kStagedSuffix = ".veltora-staged";

std::string quoted(const fs::path& p) { return "“" + p.string() + "”"; }

// Creation and clearing of work folders take temp/ itself exclusively, so a
// folder is never cleared between its creation and its lock.
FileLock lockTempDir(const fs::path& tempDir)
{
    for (;;) {
        if (auto lock = FileLock::tryTake(tempDir, FileLock::Mode::Exclusive))
            return std::move(*lock);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// temp/<14 digits> or temp/<14 digits>_<n>: the only folders clearing touches.
bool isWorkFolderName(const std::string& name)
{
    if (name.size() < 14)
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(name[i])) != 0;
        if (i == 14 ? name[i] != '_' : !digit)
            return false;
    }
    return name.size() != 15;
}

void writeSynced(const fs::path& file, const std::string& bytes, bool append)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0)
        throw systemFailure(errno, quoted(file));
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            throw systemFailure(error, quoted(file));
        }
        written += static_cast<std::size_t>(n);
    }
    const bool synced = fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced)
        throw systemFailure(error, quoted(file));
}

// One call for the files of many folders (photos spread over counties).
void syncFileSystemOf(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && syncfs(fd) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw systemFailure(error, quoted(folder));
}

// The journal: hidden name and target of each staged file, or an empty name
// and a folder that staging created; each part ended by a NUL byte.
std::vector<WorkFolder::Move> readJournal(const fs::path& folder)
{
    std::ifstream in(folder / kJournal, std::ios::binary);
    std::vector<WorkFolder::Move> entries;
    std::string hidden, target;
    while (std::getline(in, hidden, '\0') && std::getline(in, target, '\0'))
        entries.emplace_back(hidden, target);
    return entries;
}

// Renames the staged files over their targets (`settle`), or removes them and
// the folders made for them, deepest first, as far as they are empty. Returns
// false when something could not be done.
bool finishJournal(const std::vector<WorkFolder::Move>& entries, bool settle)
{
    bool done = true;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const auto& [hidden, target] = *entry;
        std::error_code ec;
        if (hidden.empty()) {
            if (!settle && fs::is_empty(target, ec))
                fs::remove(target, ec);
        } else if (fs::exists(hidden, ec)) {
            if (settle)
                fs::rename(hidden, target, ec);
            else
                fs::remove(hidden, ec);
            done = done && !ec;
        }
    }
    return done;
}

void clearStale(const fs::path& folder, const StagingCommitted& committed)
{
    const auto journal = readJournal(folder);
    if (!journal.empty() && !committed)
        return;
    if (finishJournal(journal, !journal.empty() && committed(folder.filename().string()))) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
}

// Clears the stale work folders; the caller holds temp/'s lock.
void clearStaleFolders(const fs::path& tempDir, const StagingCommitted& committed)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(tempDir, ec)) {
        if (!entry.is_directory(ec) || !isWorkFolderName(entry.path().filename().string()))
            continue;
        // A living folder's run removes it without temp/'s lock (only making
        // and clearing take it), so a folder listed here may be gone already.
        std::optional<FileLock> unheld;
        try {
            unheld = FileLock::tryTake(entry.path(), FileLock::Mode::Exclusive);
        } catch (const Failure&) {
            continue;
        }
        if (unheld)
            clearStale(entry.path(), committed);
    }
}

} // namespace

WorkFolder::WorkFolder(const fs::path& tempDir)
{
    fs::create_directories(tempDir);
    const FileLock guard = lockTempDir(tempDir);
    clearStaleFolders(tempDir, {});
    const std::string stamp = text::shortStamp(text::localNow());
    path_ = tempDir / stamp;
    // mkdir itself tells a taken name: a folder of that name that another
    // thread's run is removing right now may be gone by the time it is looked at.
    for (int n = 2; ::mkdir(path_.c_str(), 0755) != 0; ++n) {
        if (errno != EEXIST)
            throw systemFailure(errno, quoted(path_));
        path_ = tempDir / (stamp + "_" + std::to_string(n));
    }
    lock_ = FileLock::tryTake(path_, FileLock::Mode::Exclusive);
}

WorkFolder::~WorkFolder()
{
    // A settle cut short by an error is finished here, or else at the next start.
    if (finishJournal(journal_, settled_)) {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
}

void WorkFolder::stage(const std::vector<Move>& moves)
{
    if (moves.empty())
        return;
    std::vector<Move> entries;
    std::set<fs::path> made;
    for (const auto& [file, target] : moves) {
        std::vector<fs::path> missing;
        for (fs::path folder = target.parent_path(); !folder.empty() && !made.count(folder) && !fs::exists(folder);
             folder = folder.parent_path())
            missing.push_back(folder);
        for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
            made.insert(*folder);
            entries.emplace_back(fs::path(), *folder);
        }
        entries.emplace_back(target.parent_path() / ("." + target.filename().string() + "." +
                                                      path_.filename().string() + std::string(kStagedSuffix)),
                             target);
    }
    std::string journal;
    for (const auto& [hidden, target] : entries)
        journal += hidden.string() + '\0' + target.string() + '\0';
    // Noted before anything is made or moved, so a kill at any point finds it.
    writeSynced(path_ / kJournal, journal, true);
    std::size_t next = 0;
    for (const auto& entry : entries) {
        journal_.push_back(entry);
        std::error_code ec;
        if (entry.first.empty()) {
            fs::create_directory(entry.second, ec);
            if (ec)
                throw systemFailure(ec.value(), quoted(entry.second));
            continue;
        }
        fs::rename(moves[next++].first, entry.first, ec);
        if (ec)
            throw systemFailure(ec.value(), quoted(entry.second));
    }
    // The staged files reach the disk before the data naming them is committed.
    syncFileSystemOf(path_);
}

void WorkFolder::settle()
{
    if (journal_.empty())
        return;
    settled_ = true;
    for (const auto& [hidden, target] : journal_) {
        std::error_code ec;
        if (!hidden.empty())
            fs::rename(hidden, target, ec);
        if (ec)
            throw systemFailure(ec.value(), quoted(target));
    }
    syncFileSystemOf(path_);
}

void removeStaleWorkFolders(const fs::path& tempDir, const StagingCommitted& committed)
{
    std::error_code ec;
    if (!fs::is_directory(tempDir, ec))
        return;
    try {
        const FileLock guard = lockTempDir(tempDir);
        clearStaleFolders(tempDir, committed);
    } catch (const std::exception&) {
        // Tried again at the next start or run.
    }
}

} // namespace veltora
