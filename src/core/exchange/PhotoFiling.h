#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace veltora { class WorkFolder; }
namespace veltora::db { class Database; }

namespace veltora::exchange {

// The folder, relative to the program folder, where a photo is filed by its
// name: the county code before the first "_" picks the county's photo folder
// upload/images/<省>/<市>/<名称>/ (the folder the editors use); a name whose
// code is not six digits or not a known county files into upload/images/.
// The folder rule is the one of the photo editors (photos::photoFolder).
std::filesystem::path photoFolderFor(db::Database& db, const std::string& fileName);

// Stages unpacked photos (in `work`) for their folders, created when
// missing; work.settle() files them, replacing files of the same names.
void stagePhotos(const std::filesystem::path& appDir, db::Database& db, WorkFolder& work,
                 const std::vector<std::filesystem::path>& unpacked);

} // namespace veltora::exchange
