#pragma once
#include "base/FileLock.h"
#include "db/Database.h"

#include <filesystem>
#include <optional>

namespace veltora::shell {

// The working database of a program folder, ccdata.mdb, and the lock that
// says who uses it: every program that has it open holds a shared lock on the
// program folder, and a restore or clear, which replace the file, hold it
// exclusively. The lock is on the folder rather than on the file, as the
// file itself is replaced by a rename.

std::filesystem::path workingDatabaseFile(const std::filesystem::path& appDir);

// Opens the working database of `appDir` for a program (the window program,
// a veltora-cli command, a test) and holds the folder's shared lock for as
// long as the connection is open. Clears the stale work folders of temp/,
// asking the database which of them staged files for committed data. While
// another program's restore or clear holds the lock, waits a few seconds for
// it; throws Failure(Busy) when it still holds it then.
db::Database openWorkingDatabase(const std::filesystem::path& appDir);

// The same with the folder's lock already held: a restore or clear gives its
// exclusive lock back as a shared one when it reopens the database.
db::Database openWorkingDatabase(const std::filesystem::path& appDir, FileLock heldLock);

// Takes the folder's lock exclusively without waiting; nothing when another
// connection (of this or another program) holds the working database.
std::optional<FileLock> takeExclusiveUse(const std::filesystem::path& appDir);

// The folder's lock keeps out this system's programs only. A program of
// another kind (the sqlite3 shell, a database browser) is kept out by
// SQLite's own lock: this opens a connection to ccdata.mdb that takes the
// file's exclusive lock without waiting and holds it until the connection
// closes, so nobody reads or writes the file meanwhile. Nothing when another
// connection holds a lock on the file now: one reading or writing in a
// transaction, or, should the file be in WAL mode, any open connection.
std::optional<db::Database> takeSoleConnection(const std::filesystem::path& appDir);

} // namespace veltora::shell
