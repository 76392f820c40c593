/*
 * Stages the new photos of a record. stage builds the relative path from the region's photo folder
 * and the file name, converts the source bytes, creates the folder, and writes the bytes through
 * an AtomicFile that files_ keeps. putInPlace commits each file in turn and empties the list.
 */
#include "records/StagedPhotos.h"
#include "base/AtomicFile.h"
#include "base/Failure.h"
#include "model/Regions.h"
#include "photos/FileData.h"
#include "photos/ShrinkPhoto.h"

namespace veltora::records {

namespace fs = std::filesystem;

namespace {

// A byte copy for a depot sketch, the shrunk photo otherwise (refusals name the file, as ShrinkPhoto's do).
std::vector<std::uint8_t> storedBytes(photos::PhotoKind kind, const fs::path& source,
                                      const photos::PhotoSettings& settings)
{
    auto bytes = photos::readFileData(source);
    if (kind == photos::PhotoKind::DepotSketch)
        return bytes;
    try {
        return photos::shrinkJpeg(bytes, settings);
    } catch (const Failure& e) {
        // The rethrow keeps the original failure kind and adds the source file's name to both the
        // message and the detail.
        throw Failure(e.kind(), "照片 " + source.string() + " 不能使用：" + e.what() + "！",
                      source.string() + ": " + e.detail());
    }
}

} // namespace

StagedPhotos::StagedPhotos(db::Database& db, PhotoPlace place) : db_(db), place_(std::move(place)) {}

StagedPhotos::~StagedPhotos() = default;

std::string StagedPhotos::stage(photos::PhotoKind kind, const photos::PhotoKey& key, const fs::path& source)
{
    // This relative path is what the row stores; only the target joins it to appDir.
    const std::string relative = photos::photoFolder(model::Regions(db_), key.xzqhdm) + photos::photoFileName(kind, key);
    const fs::path target = place_.appDir / fs::path(relative);
    const auto bytes = storedBytes(kind, source, place_.settings);
    std::error_code ec;
    // The error-code overload does not throw, so a failure here becomes a Failure that names the
    // folder.
    fs::create_directories(target.parent_path(), ec);
    if (ec)
        throw systemFailure(ec.value(), "图片文件夹“" + target.parent_path().string() + "”");
    auto file = std::make_unique<AtomicFile>(target);
    file->write(bytes);
    files_.push_back(std::move(file));
    return relative;
}

void StagedPhotos::putInPlace()
{
    for (auto& file : files_)
        file->commit();
    // Clearing the list after the commits makes a second call do nothing.
    files_.clear();
}

} // namespace veltora::records
