#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::shell {

// How a restore or clear makes the database it puts in place: never the
// offered file itself, but this program's own schema filled with the rows of
// the offered file's known tables. Triggers, views, constraints and indexes of
// the offered file never reach the working database.

// A copy of an offered database file alone (never a journal or WAL file
// beside it) in a private temporary folder, removed with the object: what is
// checked is exactly what is copied, whatever happens to the offered file
// meanwhile. Throws veltora::Failure when the file cannot be copied.
class PrivateCopy {
public:
    explicit PrivateCopy(const std::filesystem::path& offered);
    ~PrivateCopy();
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    const std::filesystem::path& path() const { return file_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path file_;
};

// Checks that `offered` (opened with db::openForeignSnapshot) is a database
// of this program: it passes SQLite's quick check (its indexes are never
// read, so whether they match their tables does not matter) and holds every
// table of this program as a real table with every column. Throws
// Failure(FailureKind::Corrupt) naming the first finding otherwise.
// `progress` is called now and then and may throw to stop the check.
void checkOfferedDatabase(db::Database& offered, const std::function<void()>& progress = {});

// Lets SQLite read `schema` of `db` as memory mapped pages rather than a
// system call per page: for files nobody else truncates meanwhile (a private
// copy, a file held under SQLite's exclusive lock, one being made).
void mapIntoMemory(db::Database& db, const std::string& schema = "main");

// The findings of SQLite's quick check and of the schema check of `db`
// (empty when it is sound and complete): db::verifyDatabase without matching
// each index against its table, in a fraction of the time, for a file whose
// indexes were just built or are copied page for page.
std::vector<std::string> quickFindings(db::Database& db);

// Creates at `target` (a new or empty file) a database with this program's
// schema and copies into it the rows of every table of this program from the
// checked file `offered`, column by column by name, keeping the row order;
// the indexes are built after the rows. Then checks the result. Throws
// Failure(FailureKind::Conflict) naming the table and key when the rows break
// a unique key of the schema, Failure(FailureKind::Corrupt) when `offered`
// cannot be read, and the engine's error when `target` cannot be written.
// `progress` is called with the share done (0..1) and may throw to stop the
// rebuild, which leaves `target` to be thrown away.
void rebuildInto(const std::filesystem::path& offered, const std::filesystem::path& target,
                 const std::function<void(double share)>& progress = {});

} // namespace veltora::shell
