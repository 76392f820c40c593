#include "photos/FileData.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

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
    std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::string pattern = (folder / ".veltora-XXXXXX").string();
    int fd = mkstemp(pattern.data());
    if (fd < 0)
        throw PhotoError("cannot write into " + quoted(folder) + ": " + systemReason());
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    std::string reason = written < bytes.size() ? systemReason() : std::string();
    // mkstemp makes the file private; a photo gets the usual permissions.
    fchmod(fd, 0644);
    if (::close(fd) != 0 && reason.empty())
        reason = systemReason();
    std::error_code ec;
    if (reason.empty())
        std::filesystem::rename(pattern, target, ec);
    if (!reason.empty() || ec) {
        std::error_code ignored;
        std::filesystem::remove(pattern, ignored);
        throw PhotoError("cannot write " + quoted(target) + ": " + (reason.empty() ? ec.message() : reason));
    }
}

void CopyFileData(const std::filesystem::path& source, const std::filesystem::path& target)
{
    auto bytes = readFileData(source);
    writeFileData(target, bytes);
}

} // namespace veltora::photos
