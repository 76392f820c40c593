/*
 * Hands each stored photo path, with the program folder, to photos::deletePhoto in turn.
 */
#include "records/PhotoFileRemoval.h"
#include "photos/PhotoFiles.h"

namespace veltora::records {

void removePhotoFiles(const std::filesystem::path& appDir, const std::vector<std::string>& storedPaths)
{
    for (const auto& stored : storedPaths)
        photos::deletePhoto(appDir, stored);
}

} // namespace veltora::records
