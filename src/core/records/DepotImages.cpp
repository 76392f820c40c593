/*
 * Writes a depot's newly chosen sketch and entrance photo under ".saving" names in the photo
 * folder for its region code, and sets the depot's stored paths to the final names. putInPlace
 * renames each file to its target; any temporary still listed when the object dies is deleted.
 */
#include "records/DepotImages.h"
#include "model/Regions.h"
#include "photos/FileData.h"
#include "photos/ShrinkPhoto.h"

namespace veltora::records {

namespace fs = std::filesystem;

StagedDepotImages::StagedDepotImages(db::Database& db, const fs::path& appDir, const photos::PhotoSettings& settings,
                                     Depot& depot, const NewDepotImages& images)
{
    if (images.sketch.empty() && images.photo.empty())
        return;
    const std::string folder = photos::photoFolder(model::Regions(db), depot.xzqhdm);
    std::error_code ec;
    fs::create_directories(appDir / fs::path(folder), ec);
    if (ec)
        throw photos::PhotoError("无法建立图片文件夹 " + (appDir / fs::path(folder)).string() + "：" + ec.message());
    const photos::PhotoKey key{depot.xzqhdm, depot.qyzzjgdm, depot.kdbm, {}};

    auto stage = [&](photos::PhotoKind kind, std::string& storedPath) {
        const std::string relative = folder + photos::photoFileName(kind, key);
        File file{appDir / fs::path(relative + ".saving"), appDir / fs::path(relative)};
        // Listed before the copy or shrink writes it, so a throw there still leaves the temporary
        // for the destructor to remove.
        files_.push_back(file);
        storedPath = relative;
        return file.temporary;
    };
    if (!images.sketch.empty())
        photos::CopyFileData(images.sketch, stage(photos::PhotoKind::DepotSketch, depot.kdsypath));
    if (!images.photo.empty())
        photos::ShrinkPhoto(images.photo, stage(photos::PhotoKind::DepotEntrance, depot.kdqmpath), settings);
}

StagedDepotImages::TemporaryFiles::~TemporaryFiles()
{
    std::error_code ec;
    // The error_code overload keeps a missing file from throwing out of the destructor.
    for (const auto& f : *this)
        fs::remove(f.temporary, ec);
}

void StagedDepotImages::putInPlace()
{
    for (const auto& f : files_)
        fs::rename(f.temporary, f.target);
    // Cleared so the destructor finds nothing left to remove.
    files_.clear();
}

} // namespace veltora::records
