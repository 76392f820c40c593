/*
 * Fills a ContentStamp from the connection's address, the file's path and inode, SQLite's
 * data_version and the connection's total change count.
 */
#include "db/ContentStamp.h"
#include "db/Database.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace veltora::db {

ContentStamp contentStamp(Database& db)
{
    ContentStamp stamp;
    stamp.connection = reinterpret_cast<std::uintptr_t>(db.handle());
    stamp.path = db.file().string();
    struct stat info {};
    // When stat fails, the inode stays 0.
    if (::stat(db.file().c_str(), &info) == 0)
        stamp.file = std::uint64_t(info.st_ino);
    auto version = db.prepare("PRAGMA data_version");
    if (version.step())
        stamp.dataVersion = version.integer(0);
    stamp.changes = sqlite3_total_changes64(db.handle());
    return stamp;
}

} // namespace veltora::db
