/*
 * Gives tests a tmpfs of fixed size on a randomly named temporary folder, which they can fill
 * nearly full or remount read-only. The folder is unmounted and removed on destruction.
 */
#include "support/SmallDisk.h"

#include <fcntl.h>
#include <random>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace veltora::test {

SmallDisk::SmallDisk(std::size_t bytes)
{
    std::random_device rd;
    // create_directory returns false when the name exists, so the loop retries until it has made a
    // new folder.
    do
        path_ = fs::temp_directory_path() / ("veltora-disk-" + std::to_string(rd()));
    while (!fs::create_directory(path_));
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk()
{
    if (mounted_)
        ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void SmallDisk::fill(std::size_t leave)
{
    struct statvfs st {};
    if (statvfs(path_.c_str(), &st) != 0)
        return;
    const std::size_t free = static_cast<std::size_t>(st.f_bavail) * st.f_frsize;
    if (free <= leave)
        return;
    int fd = ::open((path_ / "ballast").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return;
    std::vector<char> block(4096, 'x');
    // E.g. with 1 MiB free and `leave` 8192, it writes 1040384 bytes, 254 blocks; a failed write,
    // such as on a full disk, stops it early.
    std::size_t left = free - leave;
    while (left > 0) {
        const std::size_t n = std::min(left, block.size());
        const ssize_t w = ::write(fd, block.data(), n);
        if (w <= 0)
            break;
        left -= static_cast<std::size_t>(w);
    }
    ::close(fd);
}

void SmallDisk::makeReadOnly()
{
    ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr);
}

} // namespace veltora::test
