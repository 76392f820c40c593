#pragma once
#include <filesystem>
#include <string>

namespace veltora {

// A file held in memory: its name (for messages, and to tell its kind) and
// its bytes. Readers opened over an image read the bytes where they lie, so
// the image must outlive them.
struct FileImage {
    std::string name;
    std::string bytes;
};

// The whole of `file`, named by its file name. Throws veltora::Failure.
FileImage readFileImage(const std::filesystem::path& file);

} // namespace veltora
