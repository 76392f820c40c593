#pragma once
#include <filesystem>
#include <functional>

namespace veltora::db {

class Database;

// Database::backupTo with progress: `progress` is called with the share
// copied (0..1) every few thousand pages and may throw to stop the copy. One
// read transaction holds the snapshot throughout, so a writer meanwhile waits
// rather than making the copy start over.
void backupWithProgress(Database& source, const std::filesystem::path& target,
                        const std::function<void(double share)>& progress);

} // namespace veltora::db
