#pragma once
#include <filesystem>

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
// of this program: it passes the integrity check and holds every table of
// this program as a real table with every column. Throws
// Failure(FailureKind::Corrupt) naming the first finding otherwise.
void checkOfferedDatabase(db::Database& offered);

// Creates at `target` (a new or empty file) a database with this program's
// schema and copies into it the rows of every table of this program from
// `offered`, column by column by name, keeping the row order; then checks the
// result. Throws Failure(FailureKind::Conflict) naming the table and key when
// the rows break a unique key of the schema, Failure(FailureKind::Corrupt)
// when `offered` cannot be read, and the engine's error when `target` cannot
// be written.
void rebuildInto(db::Database& offered, const std::filesystem::path& target);

} // namespace veltora::shell
