#pragma once
#include "records/Depot.h"

#include <filesystem>
#include <vector>

namespace veltora::records {

// The new images of a depot save, written under temporary names in their photo
// folder when constructed (the depot's stored paths are set to their final
// names), renamed into place by putInPlace() once the row is committed, and
// removed again when the save fails before that. Throws photos::PhotoError
// when an image cannot be read or written, and the Failure of ShrinkPhoto
// when the photo is refused.
class StagedDepotImages {
public:
    StagedDepotImages(db::Database& db, const std::filesystem::path& appDir, const photos::PhotoSettings& settings,
                      Depot& depot, const NewDepotImages& images);
    StagedDepotImages(const StagedDepotImages&) = delete;
    StagedDepotImages& operator=(const StagedDepotImages&) = delete;

    void putInPlace();

private:
    struct File {
        std::filesystem::path temporary, target;
    };
    // Removes the temporary files it still holds, also when the constructor throws.
    struct TemporaryFiles : std::vector<File> {
        TemporaryFiles() = default;
        TemporaryFiles(const TemporaryFiles&) = delete;
        ~TemporaryFiles();
    };
    TemporaryFiles files_;
};

} // namespace veltora::records
