#pragma once
#include <filesystem>

namespace veltora::delivery {

// Generates the files shipped beside the program from the text files under
// `dataDir` into `shareDir`: doc/ccdata_blank.mdb and conf.ini, plus every
// generated workbook under template/. Run by the build.
void buildDeliveredFiles(const std::filesystem::path& dataDir, const std::filesystem::path& shareDir);

} // namespace veltora::delivery
