#pragma once
#include "photos/PhotoFiles.h"
#include "photos/ShrinkPhoto.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace veltora { class AtomicFile; }
namespace veltora::db { class Database; }

namespace veltora::records {

// Where a save stores new photos: the program folder and how photos are shrunk.
struct PhotoPlace {
    std::filesystem::path appDir;
    photos::PhotoSettings settings;
};

// The new photos of one record save (depot, warehouse, tank). stage() writes a
// photo whole under a temporary name in its photo folder; putInPlace(), called
// once the row's transaction has committed, renames each over its target. A
// photo never put in place is removed when this object goes, so a save that
// fails leaves the old photo files byte for byte and no temporary behind.
class StagedPhotos {
public:
    StagedPhotos(db::Database& db, PhotoPlace place);
    ~StagedPhotos();
    StagedPhotos(const StagedPhotos&) = delete;
    StagedPhotos& operator=(const StagedPhotos&) = delete;

    // Writes the photo of `kind` named by `key` from the chosen `source` (a
    // byte copy for a depot sketch, shrunk otherwise) and returns the path the
    // row stores. Throws photos::PhotoError when the source cannot be read,
    // veltora::Failure when ShrinkPhoto would refuse it or the folder or file
    // cannot be written.
    std::string stage(photos::PhotoKind kind, const photos::PhotoKey& key, const std::filesystem::path& source);

    void putInPlace();

private:
    db::Database& db_;
    PhotoPlace place_;
    std::vector<std::unique_ptr<AtomicFile>> files_;
};

} // namespace veltora::records
