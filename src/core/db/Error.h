#pragma once
#include "base/Failure.h"

#include <string>

struct sqlite3;

namespace veltora::db {

// A failure raised by the database engine. Its kind and message come from
// SQLite's result code (the one place where codes are translated); detail()
// keeps SQLite's own English text.
class Error : public Failure {
public:
    // `code` is SQLite's (extended) result code, `message` its text and
    // `systemError` the errno behind an I/O failure (0 when unknown).
    Error(int code, const std::string& message, int systemError = 0);
    int code() const { return code_; }

private:
    int code_;
};

// The failure of the last call on `db` that returned `code`, with SQLite's
// message of that connection and the errno behind it.
Error lastError(sqlite3* db, int code);

} // namespace veltora::db
