#pragma once
#include "base/FileLock.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veltora {

// A fresh folder temp/<short stamp> (with "_2", "_3", … when taken) for one
// run's scratch files, locked while the object lives and removed with
// everything in it when it goes. A run killed before that leaves the folder
// unlocked: removeStaleWorkFolders() clears it at the next start or run.
//
// The folder also keeps a journal of files staged into place: stage() moves
// files to hidden names beside their targets, settle() (once the data naming
// the files is committed) renames them over their targets. Files staged but
// never settled are removed, and the folders made for them as far as they
// are empty — by the destructor, or after a kill by removeStaleWorkFolders(),
// which puts them in place instead when the database says their data was
// committed.
class WorkFolder {
public:
    // `tempDir` is the program folder's temp/.
    explicit WorkFolder(const std::filesystem::path& tempDir);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // A file (on the same file system) and the target it is staged for.
    using Move = std::pair<std::filesystem::path, std::filesystem::path>;

    // Moves each file to a hidden name in the folder of its target (made when
    // missing) and synchronises the file system. Throws veltora::Failure.
    void stage(const std::vector<Move>& moves);

    // Renames every staged file over its target. Throws veltora::Failure; the
    // files not yet renamed are then renamed at the next start.
    void settle();

private:
    std::filesystem::path path_;
    std::optional<FileLock> lock_;
    std::vector<Move> journal_; // staged file and target, or "" and a folder made
    bool settled_ = false;
};

// Whether the data naming the files a stale work folder staged was committed,
// asked with the folder's name; only the database can tell.
using StagingCommitted = std::function<bool(const std::string& folderName)>;

// Removes the work folders in `tempDir` that no running program holds. The
// files a folder staged are put in place when `committed` says so and removed
// otherwise; without `committed`, folders that staged files are left for a
// call that has it. Errors are ignored: a folder that cannot be cleared now is
// tried again next time.
void removeStaleWorkFolders(const std::filesystem::path& tempDir, const StagingCommitted& committed = {});

} // namespace veltora
