#include "records/PhotoFileRemoval.h"

#include <algorithm>

namespace veltora::records {

void removePhotoFiles(const std::filesystem::path& appDir, const std::vector<std::string>& storedPaths)
{
    for (std::string stored : storedPaths) {
        if (stored.empty())
            continue;
        std::replace(stored.begin(), stored.end(), '\\', '/');
        const std::filesystem::path relative = std::filesystem::path(stored).lexically_normal();
        if (relative.is_absolute() || relative.empty() || *relative.begin() == "..")
            continue;
        std::error_code ignored;
        std::filesystem::remove(appDir / relative, ignored);
    }
}

} // namespace veltora::records
