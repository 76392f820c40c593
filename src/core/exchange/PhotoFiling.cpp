#include "exchange/PhotoFiling.h"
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
    const bool sixDigits = fileName.find('_') == 6 &&
                           std::all_of(fileName.begin(), fileName.begin() + 6, [](char c) { return c >= '0' && c <= '9'; });
    if (sixDigits) {
        try {
            folder = photos::photoFolder(model::Regions(db), fileName.substr(0, 6));
        } catch (const std::invalid_argument&) {
            // A county whose names cannot be folder names files into the root.
        }
    }
    return fs::path(folder.substr(0, folder.size() - 1)); // without the closing "/"
}

fs::path filePhoto(const fs::path& appDir, db::Database& db, const fs::path& unpacked)
{
    const std::string name = unpacked.filename().string();
    const fs::path folder = appDir / photoFolderFor(db, name);
    fs::create_directories(folder);
    const fs::path target = folder / name;
    std::error_code ec;
    fs::rename(unpacked, target, ec);
    if (ec) {
        fs::copy_file(unpacked, target, fs::copy_options::overwrite_existing);
        fs::remove(unpacked);
    }
    return target;
}

} // namespace veltora::exchange
