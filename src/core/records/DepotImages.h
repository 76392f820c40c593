#pragma once
#include "records/Depot.h"

#include <filesystem>
#include <vector>

namespace veltora::records {

// The new images of a depot save, written under temporary names in their photo
// folder when constructed (the depot's stored paths are set to their final
// names), renamed into place by putInPlace() once the row is committed, and
// removed again when the save fails before that.
class StagedDepotImages {
public:
    StagedDepotImages(db::Database& db, const PhotoSettings& settings, Depot& depot, const NewDepotImages& images);
    ~StagedDepotImages();
    StagedDepotImages(const StagedDepotImages&) = delete;
    StagedDepotImages& operator=(const StagedDepotImages&) = delete;

    void putInPlace();

private:
    struct File {
        std::filesystem::path temporary, target;
    };
    std::vector<File> files_;
};

// The stored file name of a depot image: region code, enterprise code and
// depot code joined by "_", then "_p" (sketch) or "_n" (entrance photo).
std::string depotImageFileName(const Depot& depot, char suffix);

} // namespace veltora::records
