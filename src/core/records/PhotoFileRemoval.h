#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace veltora::records {

// Deletes the photo files of deleted records: appDir + stored relative path,
// for every path that is not empty. A path that leads outside the photo tree
// is left alone; a file that cannot be deleted is ignored.
void removePhotoFiles(const std::filesystem::path& appDir, const std::vector<std::string>& storedPaths);

} // namespace veltora::records
