#pragma once
#include "base/AtomicFile.h"

#include <filesystem>
#include <string>

struct zip;
struct zip_source;

namespace veltora::zip {

// Writes a PKZIP archive with deflated entries stored without folder names.
// libzip builds the archive in an AtomicFile's temporary (through a temporary
// of its own named after it), and commit() moves it over the target, so an
// existing file is replaced only by a complete archive; without commit()
// nothing is left behind. Failures to write throw veltora::Failure.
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

    AtomicFile file_;
    ::zip* archive_ = nullptr;
};

} // namespace veltora::zip
