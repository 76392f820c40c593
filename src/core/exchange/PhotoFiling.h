#pragma once
#include <filesystem>
#include <string>

namespace veltora::db { class Database; }

namespace veltora::exchange {

// The folder, relative to the program folder, where a photo is filed by its
// name: the county code before the first "_" picks the county's photo folder
// upload/images/<省>/<市>/<名称>/ (the folder the editors use); a name whose
// code is not six digits or not a known county files into upload/images/.
// The folder rule is the one of the photo editors (photos::photoFolder).
std::filesystem::path photoFolderFor(db::Database& db, const std::string& fileName);

// Moves an unpacked photo into its folder (created when missing), replacing
// a file of the same name. Returns the new path.
std::filesystem::path filePhoto(const std::filesystem::path& appDir, db::Database& db,
                                const std::filesystem::path& unpacked);

} // namespace veltora::exchange
