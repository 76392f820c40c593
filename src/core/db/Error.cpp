/*
 * Turns SQLite result codes into Failures whose kind and user message the program shows, keeping
 * SQLite's own text as the detail. describe() chooses by the primary code. For open and I/O errors
 * with a known errno, it defers to systemFailure.
 */
#include "db/Error.h"

#include <cerrno>
#include <sqlite3.h>

namespace veltora::db {

namespace {

const char* const kDatabaseFile = "数据库文件";

// "UNIQUE constraint failed: tz_qiye.qyzzjgdm" → "tz_qiye.qyzzjgdm".
std::string constrainedKey(const std::string& message)
{
    // The last ": " is used, so "UNIQUE constraint failed: t.a, t.b" yields "t.a, t.b". A message
    // without one gives an empty key and no name in parentheses.
    const auto colon = message.rfind(": ");
    return colon == std::string::npos ? std::string() : message.substr(colon + 2);
}

Failure describe(int code, const std::string& message, int systemError)
{
    // Masking keeps the primary code: SQLITE_CONSTRAINT_UNIQUE (2067) becomes SQLITE_CONSTRAINT
    // (19).
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Failure(FailureKind::Busy, "数据库正被其他程序使用，请稍后再试。", message);
    case SQLITE_FULL:
        return Failure(FailureKind::DiskFull, "磁盘已满，未作任何改动。", message);
    case SQLITE_READONLY:
        return Failure(FailureKind::ReadOnly, "数据库不能写入（只读或没有权限），未作任何改动。", message);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Failure(FailureKind::ReadOnly, "没有访问数据库的权限，未作任何改动。", message);
    case SQLITE_CANTOPEN:
        // ENOENT and ENOTDIR get the not-found message and other errnos the generic one; the kind
        // follows systemFailure's classification.
        if (systemError != 0)
            return Failure(systemFailure(systemError, kDatabaseFile).kind(),
                           systemError == ENOENT || systemError == ENOTDIR ? "找不到数据库文件。"
                                                                             : "不能打开数据库文件。",
                           message);
        return Failure(FailureKind::Refused, "不能打开数据库文件。", message);
    case SQLITE_TOOBIG:
        return Failure(FailureKind::Refused, "数据库文件中有超过允许长度的值。", message);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Failure(FailureKind::Corrupt, "数据库文件已损坏。", message);
    case SQLITE_CONSTRAINT: {
        const std::string key = constrainedKey(message);
        const std::string named = key.empty() ? std::string() : "（" + key + "）";
        // The full extended code is compared here, which needs the extended result codes the
        // connection turns on.
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
            return Failure(FailureKind::Conflict, "已有关键字" + named + "相同的记录，未作任何改动。", message);
        return Failure(FailureKind::Conflict, "数据不符合数据库的约束" + named + "，未作任何改动。", message);
    }
    case SQLITE_IOERR:
        if (systemError != 0) {
            const Failure system = systemFailure(systemError, kDatabaseFile);
            // A full disk behind an I/O error gets the same message as SQLITE_FULL; the recursion
            // ends because SQLITE_FULL has its own case.
            if (system.kind() == FailureKind::DiskFull)
                return describe(SQLITE_FULL, message, systemError);
            return Failure(system.kind(), system.what(), message);
        }
        return Failure(FailureKind::Internal, "读写数据库文件出错，未作任何改动。", message);
    default:
        return Failure(FailureKind::Internal, generalMessage(FailureKind::Internal), message);
    }
}

} // namespace

Error::Error(int code, const std::string& message, int systemError)
    : Failure(describe(code, message, systemError)), code_(code)
{
}

Error lastError(sqlite3* db, int code)
{
    // Without a connection there is no message or errno to read, so the code's generic text is
    // used with systemError 0.
    if (!db)
        return Error(code, sqlite3_errstr(code));
    return Error(code, sqlite3_errmsg(db), sqlite3_system_errno(db));
}

} // namespace veltora::db
