#pragma once
#include <filesystem>
#include <optional>
#include <vector>

namespace veltora::exchange {

// The *.zip files of `folder` (not of its subfolders), in name order;
// nothing when the folder cannot be read.
std::optional<std::vector<std::filesystem::path>> archivesIn(const std::filesystem::path& folder);

// The archives named on a command line, a folder standing for its archives
// (archivesIn) at its place. Throws a Failure naming a folder that cannot be
// read or holds no archive.
std::vector<std::filesystem::path> expandArchiveFolders(const std::vector<std::filesystem::path>& named);

} // namespace veltora::exchange
