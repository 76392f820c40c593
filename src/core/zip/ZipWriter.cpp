/*
 * Builds an archive with libzip. The constructor opens libzip on the AtomicFile's temporary path,
 * and add registers each entry's source with deflate compression. libzip only records the entries
 * until commit, where zip_close reads every source and writes the archive before the AtomicFile
 * replaces the target. archive_ is set to null once libzip has freed the archive, so the
 * destructor never discards it a second time.
 */
#include "zip/ZipWriter.h"
#include "zip/ZipReader.h"

#include <zip.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace fs = std::filesystem;

namespace veltora::zip {

ZipWriter::ZipWriter(const fs::path& target) : file_(target)
{
    int error = 0;
    // ZIP_TRUNCATE makes libzip start from an empty archive even when the temporary already holds
    // data.
    archive_ = zip_open(file_.temporaryPath().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive_) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const std::string message = zip_error_strerror(&ze);
        // Only a system-type error carries an errno; every other libzip error is reported as EIO.
        const int system = zip_error_system_type(&ze) == ZIP_ET_SYS ? zip_error_code_system(&ze) : EIO;
        zip_error_fini(&ze);
        throw ZipError(systemFailure(system, "压缩文件“" + target.string() + "”", "cannot create " + target.string() + ": " + message));
    }
}

ZipWriter::~ZipWriter()
{
    if (archive_)
        zip_discard(archive_);
}

void ZipWriter::add(const std::string& entryName, zip_source_t* source)
{
    // A null source comes from a failed zip_source_file or zip_source_buffer in the callers.
    if (!source)
        throw ZipError(FailureKind::Internal, generalMessage(FailureKind::Internal),
                       std::string("cannot add ") + entryName + ": " + zip_strerror(archive_));
    zip_int64_t index = zip_file_add(archive_, entryName.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // A source that zip_file_add refused is still the caller's, so it is freed here.
        zip_source_free(source);
        throw ZipError(FailureKind::Refused, "压缩文件中不能再加入 " + entryName + "。",
                       "cannot add " + entryName + ": " + zip_strerror(archive_));
    }
    // Compression flags of 0 select libzip's default deflate level.
    zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
}

void ZipWriter::addFile(const std::string& entryName, const fs::path& source)
{
    add(entryName, zip_source_file(archive_, source.c_str(), 0, -1));
}

void ZipWriter::addData(const std::string& entryName, std::string data)
{
    // At least one byte is allocated, so an empty entry still gets a buffer that is not null.
    void* copy = std::malloc(data.size() ? data.size() : 1);
    if (!copy)
        throw ZipError(FailureKind::Internal, generalMessage(FailureKind::Internal), "out of memory adding " + entryName);
    std::memcpy(copy, data.data(), data.size());
    // freep 1 hands `copy` to libzip, which frees it together with the source; `data` itself may
    // go once this returns.
    zip_source_t* source = zip_source_buffer(archive_, copy, data.size(), 1);
    if (!source)
        std::free(copy);
    add(entryName, source);
}

void ZipWriter::commit()
{
    if (zip_get_num_entries(archive_, 0) == 0) {
        // libzip writes no file for an archive without entries: write the
        // end-of-central-directory record alone, which is an empty archive.
        zip_discard(archive_);
        archive_ = nullptr;
        // The record is 22 bytes long: its signature, with every count and offset left at zero.
        static const char emptyArchive[22] = {'P', 'K', 5, 6};
        file_.write(std::string_view(emptyArchive, sizeof emptyArchive));
    } else if (zip_close(archive_) != 0) {
        // A failed zip_close leaves the archive open, so its error can still be read and the
        // destructor still discards it.
        zip_error_t* error = zip_get_error(archive_);
        const std::string message = zip_strerror(archive_);
        // Writing the archive failed (disk full, read-only): a failure of the
        // target. Anything else (an entry's source unreadable) is the archive's.
        switch (zip_error_code_zip(error)) {
        case ZIP_ER_WRITE:
        case ZIP_ER_SEEK:
        case ZIP_ER_TELL:
        case ZIP_ER_TMPOPEN:
        case ZIP_ER_CLOSE:
        case ZIP_ER_RENAME:
            throw file_.failure(zip_error_code_system(error), file_.target().string() + ": " + message);
        default:
            throw ZipError(FailureKind::Internal, generalMessage(FailureKind::Internal),
                           "cannot write " + file_.target().string() + ": " + message);
        }
    }
    // After a successful zip_close, libzip has already freed the archive.
    archive_ = nullptr;
    file_.commit();
}

} // namespace veltora::zip
