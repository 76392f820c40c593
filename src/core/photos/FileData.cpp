#include "photos/FileData.h"
#include "base/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace veltora::photos {

namespace {

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "x" + s + "x" at -O3.
std::string quoted(const std::filesystem::path& file)
{
    std::string text = "\"";
    text += file.string();
    text += '"';
    return text;
}

std::string systemReason() { return std::strerror(errno); }

} // namespace

std::vector<std::uint8_t> readFileData(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw PhotoError("cannot open " + quoted(file) + ": " + systemReason());
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    in.seekg(0);
    if (size < 0)
        throw PhotoError("cannot read " + quoted(file));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (in.gcount() != size)
        throw PhotoError("cannot read " + quoted(file));
    return bytes;
}

void writeFileData(const std::filesystem::path& target, std::span<const std::uint8_t> bytes)
{
    writeFileAtomically(target, bytes);
}

void CopyFileData(const std::filesystem::path& source, const std::filesystem::path& target)
{
    auto bytes = readFileData(source);
    writeFileData(target, bytes);
}

} // namespace veltora::photos
