/*
 * Finds the installed program files and the data folder, and prepares that folder for use.
 * resolveAppDir picks the data folder and deliveredDir the installed copies. initialiseAppDir then
 * clears what killed runs left, and only when the folder has no database yet, fills it from the
 * delivered files, writing ccdata.mdb last.
 */
#include "shell/ProgramFolder.h"
#include "base/AtomicFile.h"
#include "base/WorkFolder.h"
#include "base/Failure.h"
#include "base/TemporaryNotes.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace veltora::shell {

namespace {

// Copies the files of `source` that `target` lacks, each whole or not at all.
void copyMissingFiles(const fs::path& source, const fs::path& target)
{
    fs::create_directories(target);
    // Files already in target are never overwritten, so pages or templates edited in the data
    // folder survive a repeated fill.
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const fs::path to = target / fs::relative(entry.path(), source);
        if (entry.is_directory())
            fs::create_directories(to);
        else if (!fs::exists(to))
            copyFileAtomically(entry.path(), to);
    }
}

} // namespace

fs::path executableDir()
{
    std::error_code ec;
    // Where /proc/self/exe cannot be read, the current folder is used instead.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return fs::current_path();
    return exe.parent_path();
}

fs::path deliveredDir()
{
    if (const char* env = std::getenv("VELTORA_SHARE"); env && *env)
        return env;
    return (executableDir() / ".." / "share" / "veltora").lexically_normal();
}

fs::path resolveAppDir(const std::optional<fs::path>& explicitDir)
{
    // Order of choice: the explicit folder, VELTORA_HOME, the program's own folder when it already
    // holds ccdata.mdb, XDG_DATA_HOME/veltora, and last HOME/.local/share/veltora
    // (./.local/share/veltora without HOME).
    if (explicitDir && !explicitDir->empty())
        return fs::absolute(*explicitDir);
    if (const char* env = std::getenv("VELTORA_HOME"); env && *env)
        return fs::absolute(env);
    if (fs::exists(executableDir() / "ccdata.mdb"))
        return executableDir();
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "veltora";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "veltora";
}

bool initialiseAppDir(const fs::path& appDir, const fs::path& delivered)
{
    fs::create_directories(appDir / "upload" / "images");
    fs::create_directories(appDir / "temp");
    // What a killed run (a restore, a clear, a backup into the folder, an
    // import or export in temp/, a file written elsewhere) left behind.
    removeAbandonedTemporaries(appDir);
    removeStaleWorkFolders(appDir / "temp");
    removeStaleNotedTemporaries(appDir / "temp");
    noteTemporariesOutside(appDir, appDir / "temp");
    // Cleanup runs on every start, before this test; false means the folder already had a
    // database.
    if (fs::exists(appDir / "ccdata.mdb"))
        return false;

    const fs::path blank = delivered / "doc" / "ccdata_blank.mdb";
    // The blank is checked before any delivered file is copied, so a broken install throws having
    // made only the upload and temp folders.
    if (!fs::exists(blank))
        throw Failure(FailureKind::Internal, "程序安装不完整：找不到空白数据库 doc/ccdata_blank.mdb。",
                      "the delivered blank database is missing: " + blank.string());
    for (const char* sub : {"doc", "template"})
        if (fs::exists(delivered / sub))
            copyMissingFiles(delivered / sub, appDir / sub);
    if (!fs::exists(appDir / "conf.ini") && fs::exists(delivered / "conf.ini"))
        copyFileAtomically(delivered / "conf.ini", appDir / "conf.ini");
    // ccdata.mdb comes last: if the run dies earlier, the next start finds no database and repeats
    // the fill, skipping the files already copied.
    copyFileAtomically(blank, appDir / "ccdata.mdb");
    return true;
}

} // namespace veltora::shell
