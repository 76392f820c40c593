#pragma once
#include <filesystem>
#include <string>

struct zip;
struct zip_source;

namespace veltora::zip {

// Writes a PKZIP archive with deflated entries stored without folder names.
// The archive is built under a temporary name beside the target and renamed
// over it by commit(), so an existing file is replaced only by a complete
// archive; without commit() nothing is left behind.
class ZipWriter {
public:
    explicit ZipWriter(const std::filesystem::path& target);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // The file is read when commit() runs; it must exist until then.
    void addFile(const std::string& entryName, const std::filesystem::path& source);
    void addData(const std::string& entryName, std::string data);

    void commit();

private:
    void add(const std::string& entryName, ::zip_source* source);

    ::zip* archive_ = nullptr;
    std::filesystem::path target_;
    std::filesystem::path partial_;
};

} // namespace veltora::zip
