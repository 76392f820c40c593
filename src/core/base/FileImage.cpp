/*
 * Reads a whole file into memory and measures an image, whether its bytes are held or it was left
 * on disk.
 */
#include "base/FileImage.h"
#include "base/Failure.h"

#include <cerrno>
#include <fstream>
#include <iterator>

namespace veltora {

std::uintmax_t FileImage::size() const
{
    if (onDisk.empty())
        return bytes.size();
    std::error_code ec;
    const auto bytesOnDisk = std::filesystem::file_size(onDisk, ec);
    // A vanished or unmeasurable file counts as 0 rather than throwing.
    return ec ? 0 : bytesOnDisk;
}

FileImage readFileImage(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    FileImage image{file.filename().string(), {}, {}};
    if (in)
        image.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching end of file also sets failbit, so this throws only on a failed open or a failed
    // read, using EIO when errno is unset.
    if (!in && !in.eof())
        throw systemFailure(errno ? errno : EIO, "“" + file.string() + "”");
    return image;
}

} // namespace veltora
