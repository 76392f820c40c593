#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

namespace veltora::photos {

// A photo file that cannot be read, written or decoded; what() says which
// file and why, in words meant for the user.
class PhotoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
