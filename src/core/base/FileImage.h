#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace veltora {

// A file held in memory: its name (for messages, and to tell its kind) and
// its bytes. Readers opened over an image read the bytes where they lie, so
// the image must outlive them. A file too large to hold is left on disk:
// `onDisk` names it, and readers open that instead.
struct FileImage {
    std::string name;
    std::string bytes;
    std::filesystem::path onDisk;

    // The file's size, wherever it lies (0 when it is gone).
    std::uintmax_t size() const;
};

// The whole of `file`, named by its file name. Throws veltora::Failure.
FileImage readFileImage(const std::filesystem::path& file);

} // namespace veltora
