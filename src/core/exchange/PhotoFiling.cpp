/*
 * Chooses the folder for each unpacked photo by the county code at the front of its name, and
 * stages the moves in the work folder.
 */
#include "exchange/PhotoFiling.h"
#include "base/Failure.h"
#include "base/WorkFolder.h"
#include "model/Regions.h"
#include "photos/PhotoFiles.h"

#include <algorithm>
#include <stdexcept>

namespace fs = std::filesystem;

namespace veltora::exchange {

fs::path photoFolderFor(db::Database& db, const std::string& fileName)
{
    const std::string root = photos::kPhotoRoot;
    std::string folder = root;
    // find('_') == 6 puts the first underscore at index 6, so the name has at least seven
    // characters and begin() + 6 is in range; "123456_x.jpg" passes, "12345_x.jpg" does not.
    const bool sixDigits = fileName.find('_') == 6 &&
                           std::all_of(fileName.begin(), fileName.begin() + 6, [](char c) { return c >= '0' && c <= '9'; });
    if (sixDigits) {
        try {
            folder = photos::photoFolder(model::Regions(db), fileName.substr(0, 6));
        } catch (const Failure& e) {
            // A county whose names cannot be folder names files into the root.
            if (e.kind() != FailureKind::Refused)
                throw;
        }
    }
    return fs::path(folder.substr(0, folder.size() - 1)); // without the closing "/"
}

void stagePhotos(const fs::path& appDir, db::Database& db, WorkFolder& work, const std::vector<fs::path>& unpacked)
{
    std::vector<WorkFolder::Move> moves;
    for (const auto& photo : unpacked) {
        const std::string name = photo.filename().string();
        // Each photo's folder is looked up separately, so photos of one archive may go to
        // different folders.
        moves.emplace_back(photo, appDir / photoFolderFor(db, name) / name);
    }
    work.stage(moves);
}

} // namespace veltora::exchange
