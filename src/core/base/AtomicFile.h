#pragma once
#include <filesystem>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/Failure.h"
#include "base/TemporaryNotes.h"

namespace veltora {

// Writes a file whole or not at all. The bytes go to a unique temporary file
// in the target's folder; commit() flushes and synchronises it, renames it
// over the target and synchronises the folder. Until then, and whenever
// anything fails, the old target is untouched; the destructor removes an
// uncommitted temporary file.
//
// Libraries that write by file name (SQLite, libxlsxwriter, libzip, QImage)
// write to temporaryPath() and the caller commits afterwards. Their own side
// files (SQLite's "-journal", libzip's ".XXXXXX" temporary) carry the
// temporary's name plus a suffix, so they too are recognised as temporaries.
// While the object lives it holds a lock on the temporary file, so
// removeAbandonedTemporaries() can tell the leftovers of a killed run from
// the work of a running one.
//
// A target that exists must be a regular file: a folder, device, FIFO or
// socket is refused (FailureKind::Refused) rather than replaced. A symbolic
// link is followed to its final target, which is written in its own folder,
// so the link stays a link.
//
// Failures throw veltora::Failure (disk full, read-only, ...).
class AtomicFile {
public:
    explicit AtomicFile(const std::filesystem::path& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temporaryPath() const { return temporary_; }

    void write(std::span<const std::uint8_t> bytes);
    void write(std::string_view text);

    // The failure to report when a library writing temporaryPath() failed
    // with `error` (an errno value); the message names the target.
    Failure failure(int error, const std::string& detail = {}) const;

    // Whether commit() waits for the disk: scratch files in a private work
    // folder need not, since what is kept of them is synchronised when it is
    // put in place (WorkFolder::stage).
    enum class Sync { Durable, Scratch };

    // Synchronises (unless Scratch), gives the file the usual permissions
    // (mkstemp makes it private), renames it over the target and synchronises
    // the folder (unless Scratch).
    void commit(Sync sync = Sync::Durable);

private:
    std::filesystem::path target_;
    std::filesystem::path destination_; // target_, its links followed
    TemporaryNote note_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool committed_ = false;
};

// Writes `bytes` to `target` through an AtomicFile.
void writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);
void writeFileAtomically(const std::filesystem::path& target, std::string_view text);

// Copies `source` to `target` whole or not at all.
void copyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target);

// Whether `name` is the name of an AtomicFile temporary file, or of a side
// file a library made beside one (the temporary's name, then '.' or '-' and more).
bool isAtomicTemporaryName(const std::string& name);

// Removes the temporary files in `folder` (not below it) that no living
// AtomicFile holds: the leftovers of a killed run. Errors are ignored.
void removeAbandonedTemporaries(const std::filesystem::path& folder);

// The same for the temporaries of one target name, `stem` as TemporaryNote
// has it; whether none of them is left.
bool removeAbandonedTemporaries(const std::filesystem::path& folder, const std::string& stem);

// Synchronises a folder's entries (after a rename or a removal in it).
void syncFolder(const std::filesystem::path& folder);

} // namespace veltora
