#include "zip/ZipWriter.h"
#include "zip/ZipReader.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace veltora::zip {

ZipWriter::ZipWriter(const fs::path& target) : target_(target)
{
    std::random_device rd;
    partial_ = target;
    partial_ += ".partial-" + std::to_string(rd());
    int error = 0;
    archive_ = zip_open(partial_.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive_) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        std::string message = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        throw ZipError("cannot create " + target.string() + ": " + message);
    }
}

ZipWriter::~ZipWriter()
{
    if (archive_) {
        zip_discard(archive_);
        std::error_code ec;
        fs::remove(partial_, ec);
    }
}

void ZipWriter::add(const std::string& entryName, zip_source_t* source)
{
    if (!source)
        throw ZipError(std::string("cannot add ") + entryName + ": " + zip_strerror(archive_));
    zip_int64_t index = zip_file_add(archive_, entryName.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        throw ZipError("cannot add " + entryName + ": " + zip_strerror(archive_));
    }
    zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
}

void ZipWriter::addFile(const std::string& entryName, const fs::path& source)
{
    add(entryName, zip_source_file(archive_, source.c_str(), 0, -1));
}

void ZipWriter::addData(const std::string& entryName, std::string data)
{
    void* copy = std::malloc(data.size() ? data.size() : 1);
    if (!copy)
        throw ZipError("out of memory adding " + entryName);
    std::memcpy(copy, data.data(), data.size());
    zip_source_t* source = zip_source_buffer(archive_, copy, data.size(), 1);
    if (!source)
        std::free(copy);
    add(entryName, source);
}

void ZipWriter::commit()
{
    if (zip_close(archive_) != 0) {
        std::string message = zip_strerror(archive_);
        throw ZipError("cannot write " + target_.string() + ": " + message);
    }
    archive_ = nullptr;
    if (!fs::exists(partial_)) {
        // libzip writes no file for an archive without entries: write the
        // end-of-central-directory record alone, which is an empty archive.
        static const char emptyArchive[22] = {'P', 'K', 5, 6};
        std::ofstream out(partial_, std::ios::binary);
        out.write(emptyArchive, sizeof emptyArchive);
        if (!out)
            throw ZipError("cannot write " + target_.string());
    }
    std::error_code ec;
    fs::rename(partial_, target_, ec);
    if (ec) {
        fs::remove(partial_);
        throw ZipError("cannot write " + target_.string() + ": " + ec.message());
    }
}

} // namespace veltora::zip
