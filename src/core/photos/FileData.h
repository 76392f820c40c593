#pragma once
#include "base/Failure.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace veltora::photos {

// A photo file that cannot be read or written: the Failure of the system's
// error (a missing file, a full disk, a read-only folder) naming the file.
class PhotoError : public Failure {
public:
    explicit PhotoError(const Failure& failure) : Failure(failure) {}
};

// All bytes of a file. Throws PhotoError.
std::vector<std::uint8_t> readFileData(const std::filesystem::path& file);

// Creates or replaces `target` with `bytes`, whole or not at all (through an
// AtomicFile). Throws veltora::Failure.
void writeFileData(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

// Creates or overwrites `target` with all bytes of `source`, whole or not at
// all. Throws PhotoError when `source` cannot be read, veltora::Failure when
// `target` cannot be written.
void CopyFileData(const std::filesystem::path& source, const std::filesystem::path& target);

} // namespace veltora::photos
