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

// The failure of the last system call on `file`; a call that failed without
// errno (a short read) counts as an input/output error.
PhotoError systemError(int error, const std::filesystem::path& file, const std::string& detail)
{
    return PhotoError(systemFailure(error ? error : EIO, "照片文件" + quoted(file), detail));
}

} // namespace

std::vector<std::uint8_t> readFileData(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        const int error = errno;
        throw systemError(error, file, "cannot open " + quoted(file) + ": " + std::strerror(error));
    }
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    in.seekg(0);
    if (size < 0)
        throw systemError(errno, file, "cannot read " + quoted(file));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (in.gcount() != size)
        throw systemError(errno, file, "cannot read " + quoted(file));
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
