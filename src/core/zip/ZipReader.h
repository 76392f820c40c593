#pragma once
#include "base/Failure.h"
#include "base/FileImage.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct zip;

namespace veltora::zip {

// A PKZIP file that cannot be read (Corrupt), an entry that breaks a limit
// (Refused), or an archive that cannot be written (by the system's error).
class ZipError : public Failure {
public:
    using Failure::Failure;
    explicit ZipError(const Failure& failure) : Failure(failure) {}
};

struct ZipEntry {
    std::string name;   // as stored (UTF-8; GBK names are converted), never trusted as a path
    std::uint64_t size; // uncompressed size claimed by the header
    std::uint64_t compressedSize; // bytes the entry takes in the archive
    bool directory;     // name ends with '/'
};

// Reads the entries of an archive. Entry sizes are checked against the
// header and against the caller's limit while the bytes are inflated, so a
// lying header cannot make a read grow without bound.
class ZipReader {
public:
    explicit ZipReader(const std::filesystem::path& file);
    // Reads an archive held in memory; `image` must outlive the reader.
    explicit ZipReader(const FileImage& image);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    const std::vector<ZipEntry>& entries() const { return entries_; }
    // Index of the entry with exactly this name, or -1.
    std::int64_t find(const std::string& name) const;

    // The whole entry in memory; throws ZipError when it is larger than `limit`.
    std::string read(std::size_t index, std::uint64_t limit) const;
    // Hands the entry to `piece` as it is inflated, a piece at a time, so a
    // reader that parses as it goes never holds the whole entry; same checks as read.
    void readPieces(std::size_t index, std::uint64_t limit,
                    const std::function<void(const char* data, std::size_t size)>& piece) const;
    // Writes the entry to `target`, whole or not at all; same checks as read.
    // Meant for work folders: the file is not synchronised to the disk.
    // Throws veltora::Failure when the target cannot be written.
    void extract(std::size_t index, const std::filesystem::path& target, std::uint64_t limit) const;

private:
    void listEntries(const std::string& name);
    // A deflated entry inflated in one piece, checked against the header's
    // size and CRC; nothing when the entry is not one for that (stored,
    // encrypted, or too large to hold twice).
    std::optional<std::string> inflateWhole(std::size_t index, std::uint64_t limit) const;
    template <typename Sink> void stream(std::size_t index, std::uint64_t limit, Sink&& sink) const;

    ::zip* archive_ = nullptr;
    std::vector<ZipEntry> entries_;
};

// Converts a byte string to UTF-8: kept when it already is valid UTF-8,
// otherwise decoded as GBK. Throws ZipError when it is neither.
std::string entryNameToUtf8(const std::string& raw);

} // namespace veltora::zip
