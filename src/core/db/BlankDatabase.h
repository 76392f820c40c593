#pragma once
#include <filesystem>

namespace veltora::db {

// Builds the delivered blank database from the text files under `dataDir`
// (regions, code tables, branches, summary levels) into `target`, which must
// be new or empty.
void buildBlankDatabase(const std::filesystem::path& dataDir, const std::filesystem::path& target);

} // namespace veltora::db
