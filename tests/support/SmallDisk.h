#pragma once
#include <cstddef>
#include <filesystem>

namespace veltora::test {

// A small disk of its own: a tmpfs of `bytes` mounted on a fresh temporary
// folder, so writes run out of room exactly as on a full disk. Mounting needs
// root; where it is refused, mounted() is false and the test skips.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::filesystem::path& path() const { return path_; }

    // Fills the disk with a ballast file until fewer than `leave` bytes remain.
    void fill(std::size_t leave = 0);

    // Remounts the disk read-only, as a write-protected medium or share is.
    void makeReadOnly();

private:
    std::filesystem::path path_;
    bool mounted_ = false;
};

// Skips the current GoogleTest test when the disk could not be mounted.
#define VELTORA_REQUIRE_SMALL_DISK(disk)                                                                   \
    if (!(disk).mounted())                                                                                 \
    GTEST_SKIP() << "cannot mount a tmpfs here (needs root)"

} // namespace veltora::test
