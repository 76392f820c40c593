#pragma once
#include <filesystem>
#include <string>

namespace veltora {

// The program folder clears the AtomicFile temporaries a killed run left in
// it at the next start; those beside a target elsewhere (an export, a backup,
// a report) it cannot find by looking. So each AtomicFile whose target lies
// outside the program folder leaves a note in the program folder's work
// folder while it lives: a file naming the target's folder and name, locked
// by the writer. A note whose lock is free belongs to a writer that is gone.

// From now on every AtomicFile of this process with a target outside
// `programFolder` notes its temporary in `notesFolder`. Called once per
// process by the program folder's opener; a later call replaces the folders.
void noteTemporariesOutside(const std::filesystem::path& programFolder, const std::filesystem::path& notesFolder);

// Removes the temporaries noted in `notesFolder` whose writer is gone, then
// their notes. Errors are ignored: what cannot be removed now is tried again
// at the next start.
void removeStaleNotedTemporaries(const std::filesystem::path& notesFolder);

// One AtomicFile's note, kept while it lives and removed with it. Nothing is
// noted when the target lies inside the program folder, when no folder was
// given to note in, or when the note cannot be written (the file is written
// all the same).
class TemporaryNote {
public:
    // `folder` and `stem`: where the temporary goes and the target name its
    // name carries (see AtomicFile).
    TemporaryNote(const std::filesystem::path& folder, const std::string& stem);
    ~TemporaryNote();
    TemporaryNote(const TemporaryNote&) = delete;
    TemporaryNote& operator=(const TemporaryNote&) = delete;

private:
    std::filesystem::path file_;
    int fd_ = -1;
};

} // namespace veltora
