/*
 * Lets a caller's cancel check stop long statements. A progress handler calls check, records what
 * it throws and makes SQLite abort; the recorded exception is then rethrown in place of the
 * engine's error.
 */
#include "db/Interruptible.h"
#include "db/Database.h"

#include <sqlite3.h>

#include <exception>

namespace veltora::db {

namespace {

struct Watch {
    const std::function<void()>& check;
    std::exception_ptr stopped;
};

int checkIn(void* context)
{
    auto* watch = static_cast<Watch*>(context);
    try {
        watch->check();
        return 0;
    } catch (...) {
        watch->stopped = std::current_exception();
        return 1;
    }
}

} // namespace

void runInterruptibly(Database& db, const std::function<void()>& check, const std::function<void()>& work)
{
    if (!check) {
        work();
        return;
    }
    Watch watch{check, {}};
    sqlite3_progress_handler(db.handle(), 10000, &checkIn, &watch);
    try {
        work();
    } catch (...) {
        // The handler is removed on both paths because watch dies with this frame.
        sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
        if (watch.stopped)
            std::rethrow_exception(watch.stopped);
        throw;
    }
    sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
}

} // namespace veltora::db
