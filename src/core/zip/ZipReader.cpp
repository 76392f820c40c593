/*
 * Reads ZIP archives through libzip. A constructor opens the archive from a path or from an
 * in-memory image and lists every entry once, converting the raw names to UTF-8. Each read first
 * tries inflateWhole, which takes the compressed bytes as stored and inflates them with one
 * libdeflate call. If that does not apply, the read falls back to stream, which pulls libzip's
 * inflated output in 64 KiB pieces. Both paths throw when the data runs past or falls short of the
 * header's size, so no read yields more than the caller's limit.
 */
#include "zip/ZipReader.h"
#include "base/AtomicFile.h"

#include <libdeflate.h>
#include <zip.h>

#include <iconv.h>

#include <algorithm>
#include <memory>
#include <new>

namespace fs = std::filesystem;

namespace veltora::zip {

namespace {

// Strict UTF-8: overlong forms, surrogates and code points above U+10FFFF
// are not UTF-8 (an overlong "/" must never reach a file name as such).
bool validUtf8(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the number of continuation bytes: 110xxxxx means one, 1110xxxx two
        // and 11110xxx three; a continuation byte in lead position, or 11111xxx, gives -1.
        const int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The whole sequence must fit, so a three-byte lead in the last or second-last position
        // fails.
        if (more < 0 || (more > 0 && i + static_cast<std::size_t>(more) >= s.size()))
            return false;
        // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes.
        std::uint32_t point = more == 0 ? c : c & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((next >> 6) != 2)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // Each length has a smallest point it may encode, which rejects overlong forms: C0 AF
        // decodes to 0x2F, below 0x80, so it fails.
        if (point < kLeast[more] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

// Lets unique_ptr close the entry on every exit, including the throws inside the read loops.
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// An entry whose data cannot be inflated as its header promises.
ZipError damagedEntry(const ZipEntry& entry, const std::string& reason)
{
    return ZipError(FailureKind::Corrupt, "压缩文件中的 " + entry.name + " 已损坏。", entry.name + ": " + reason);
}

// Entries up to this size are inflated whole by libdeflate, several times
// faster than zlib's stream (an archive's database copy is mostly pages to
// inflate); larger ones stream, so memory never holds a big entry twice.
constexpr std::uint64_t kWholeEntryBytes = 64u << 20;
// A reader that parses as it goes gets a small entry whole all the same: the
// memory stays small, and the inflate is the faster one.
constexpr std::uint64_t kWholePieceBytes = 1u << 20;

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

} // namespace

std::string entryNameToUtf8(const std::string& raw)
{
    if (validUtf8(raw))
        return raw;
    // A converter is opened for each name that is not UTF-8; a missing GBK converter is reported
    // as Internal, not as a damaged archive.
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw ZipError(FailureKind::Internal, generalMessage(FailureKind::Internal), "GBK conversion is not available");
    std::string out(raw.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(raw.data());
    std::size_t inLeft = raw.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    std::size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    // Any conversion error rejects the name, including a lead byte cut off at the end of it.
    if (rc == static_cast<std::size_t>(-1))
        throw ZipError(FailureKind::Corrupt, "压缩文件中有无法识别的文件名。", "an entry name is neither UTF-8 nor GBK text");
    // out began as a scratch buffer and outLeft counts its unused tail, so only the converted
    // bytes remain.
    out.resize(out.size() - outLeft);
    return out;
}

namespace {

// The error of a failed open, as the reader reports it.
ZipError unreadable(int code, const std::string& name)
{
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    const std::string detail = "not a readable ZIP archive (" + std::string(zip_error_strerror(&ze)) + "): " + name;
    zip_error_fini(&ze);
    // A missing file becomes the system's ENOENT, so it reads as not found rather than as a
    // damaged archive.
    if (code == ZIP_ER_NOENT)
        return ZipError(systemFailure(ENOENT, "压缩文件“" + name + "”", detail));
    return ZipError(FailureKind::Corrupt, "“" + name + "”不是可读的 ZIP 压缩文件。", detail);
}

::zip* openFile(const fs::path& file, const std::string& name)
{
    int code = 0;
    ::zip* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        throw unreadable(code, name);
    return archive;
}

::zip* openBytes(const std::string& bytes, const std::string& name)
{
    zip_error_t error;
    zip_error_init(&error);
    ::zip* archive = nullptr;
    // freep 0 means libzip never frees `bytes`, which is why the image must outlive the reader.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source) {
        archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        // A source that no archive took over stays the caller's to free.
        if (!archive)
            zip_source_free(source);
    }
    // The code is read before zip_error_fini releases the error.
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (!source)
        throw std::bad_alloc();
    if (!archive)
        throw unreadable(code, name);
    return archive;
}

} // namespace

// Messages use only the file name, never its folder.
ZipReader::ZipReader(const fs::path& file) : archive_(openFile(file, file.filename().string()))
{
    listEntries(file.filename().string());
}

ZipReader::ZipReader(const FileImage& image)
    : archive_(image.onDisk.empty() ? openBytes(image.bytes, image.name) : openFile(image.onDisk, image.name))
{
    listEntries(image.name);
}

void ZipReader::listEntries(const std::string& name)
{
    zip_int64_t count = zip_get_num_entries(archive_, 0);
    entries_.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        // ZIP_FL_ENC_RAW gives the name bytes as stored, leaving the choice between UTF-8 and GBK
        // to entryNameToUtf8. An entry without a name or size cannot be checked later, so the
        // whole archive is refused.
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
            // The destructor does not run for a constructor that throws, so the archive is
            // discarded here.
            zip_discard(archive_);
            archive_ = nullptr;
            throw ZipError(FailureKind::Corrupt, "压缩文件“" + name + "”已损坏。", "damaged entry header in " + name);
        }
        std::string entryName = entryNameToUtf8(st.name);
        const bool directory = !entryName.empty() && entryName.back() == '/';
        // When the header gives no compressed size, compressedSize takes the uncompressed size.
        const std::uint64_t compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : st.size;
        entries_.push_back({std::move(entryName), st.size, compressed, directory});
    }
}

ZipReader::~ZipReader()
{
    if (archive_)
        zip_discard(archive_);
}

std::int64_t ZipReader::find(const std::string& name) const
{
    // A linear scan; when names repeat, the first entry wins.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name)
            return static_cast<std::int64_t>(i);
    return -1;
}

template <typename Sink> void ZipReader::stream(std::size_t index, std::uint64_t limit, Sink&& sink) const
{
    const ZipEntry& entry = entries_.at(index);
    // The header's size is checked before any byte is inflated. The loop below then holds the
    // actual bytes to that size, so sink never receives more than the limit.
    if (entry.size > limit)
        throw ZipError(FailureKind::Refused, "压缩文件中的 " + entry.name + " 超过了允许的大小。",
                       "entry " + entry.name + " is larger than allowed");
    std::unique_ptr<zip_file_t, ZipFileCloser> f(zip_fopen_index(archive_, index, 0));
    if (!f)
        throw damagedEntry(entry, std::string("cannot open entry: ") + zip_strerror(archive_));
    char buffer[64 * 1024];
    std::uint64_t total = 0;
    for (;;) {
        zip_int64_t n = zip_fread(f.get(), buffer, sizeof buffer);
        if (n < 0)
            throw damagedEntry(entry, std::string("cannot read entry: ") + zip_file_strerror(f.get()));
        if (n == 0)
            break;
        total += static_cast<std::uint64_t>(n);
        // Counting what libzip delivers catches a header that understates the size before the
        // excess reaches sink. With a header of 100 KiB and 200 KiB of data, the first 64 KiB pass
        // and the second piece (128 KiB) fails.
        if (total > entry.size)
            throw damagedEntry(entry, "the entry holds more data than its header says");
        sink(buffer, static_cast<std::size_t>(n));
    }
    // A short entry ends with n == 0 and fails here, after sink has already received its bytes.
    if (total != entry.size)
        throw damagedEntry(entry, "the entry is truncated");
}

std::optional<std::string> ZipReader::inflateWhole(std::size_t index, std::uint64_t limit) const
{
    const ZipEntry& entry = entries_.at(index);
    zip_stat_t st;
    constexpr auto kNeeded = ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC;
    // Any of these sends the entry to stream instead: over the limit (stream then throws Refused),
    // over 64 MiB, a stat missing a needed field, not deflated, encrypted, or a compressed size
    // above 65 MiB, which leaves 1 MiB of room for data that deflate cannot shrink.
    if (entry.size > limit || entry.size > kWholeEntryBytes ||
        zip_stat_index(archive_, index, ZIP_FL_ENC_RAW, &st) != 0 || (st.valid & kNeeded) != kNeeded ||
        st.comp_method != ZIP_CM_DEFLATE || st.encryption_method != ZIP_EM_NONE ||
        st.comp_size > kWholeEntryBytes + (1u << 20))
        return std::nullopt;
    // ZIP_FL_COMPRESSED reads the deflate stream as stored, without inflating it; libdeflate and
    // the CRC test below do that work.
    std::unique_ptr<zip_file_t, ZipFileCloser> f(zip_fopen_index(archive_, index, ZIP_FL_COMPRESSED));
    if (!f)
        throw damagedEntry(entry, std::string("cannot open entry: ") + zip_strerror(archive_));
    std::string packed(static_cast<std::size_t>(st.comp_size), '\0');
    std::size_t got = 0;
    while (got < packed.size()) {
        const zip_int64_t n = zip_fread(f.get(), packed.data() + got, packed.size() - got);
        if (n < 0)
            throw damagedEntry(entry, std::string("cannot read entry: ") + zip_file_strerror(f.get()));
        // Reaching the end before comp_size bytes means the entry is truncated; it is not a short
        // read to retry.
        if (n == 0)
            throw damagedEntry(entry, "the entry is truncated");
        got += static_cast<std::size_t>(n);
    }
    std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(libdeflate_alloc_decompressor());
    if (!inflater)
        throw std::bad_alloc();
    // The output is sized from the header, whose size already passed the 64 MiB cap above.
    std::string out(static_cast<std::size_t>(entry.size), '\0');
    // Without a place for the actual size, anything but exactly the header's size fails.
    switch (libdeflate_deflate_decompress(inflater.get(), packed.data(), packed.size(), out.data(), out.size(),
                                          nullptr)) {
    case LIBDEFLATE_SUCCESS:
        break;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
        throw damagedEntry(entry, "the entry holds more data than its header says");
    case LIBDEFLATE_SHORT_OUTPUT:
        throw damagedEntry(entry, "the entry is truncated");
    default:
        throw damagedEntry(entry, "the entry's data cannot be inflated");
    }
    // Comparing against the header's CRC rejects data that inflates to the right length but the
    // wrong content.
    if (libdeflate_crc32(0, out.data(), out.size()) != st.crc)
        throw damagedEntry(entry, "the entry's checksum does not match its data");
    return out;
}

std::string ZipReader::read(std::size_t index, std::uint64_t limit) const
{
    // An empty result means inflateWhole does not handle this entry; a damaged entry throws inside
    // it and never falls back to stream.
    if (auto whole = inflateWhole(index, limit))
        return std::move(*whole);
    std::string out;
    // Reserving no more than the limit stops a lying header from making this reserve larger than
    // the caller allows.
    out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(entries_.at(index).size, limit)));
    stream(index, limit, [&out](const char* data, std::size_t n) { out.append(data, n); });
    return out;
}

void ZipReader::readPieces(std::size_t index, std::uint64_t limit,
                           const std::function<void(const char*, std::size_t)>& piece) const
{
    // Capping the limit at 1 MiB sends larger entries to stream, so a 5 MiB entry arrives in 64
    // KiB pieces while a 300 KiB entry arrives as one. stream keeps the caller's limit, so an
    // entry over it still throws Refused.
    if (auto whole = inflateWhole(index, std::min(limit, kWholePieceBytes)))
        piece(whole->data(), whole->size());
    else
        stream(index, limit, piece);
}

void ZipReader::extract(std::size_t index, const fs::path& target, std::uint64_t limit) const
{
    // commit runs only after every byte has reached the AtomicFile and all the size and checksum
    // checks have passed.
    AtomicFile out(target);
    if (auto whole = inflateWhole(index, limit))
        out.write(*whole);
    else
        stream(index, limit, [&out](const char* data, std::size_t n) { out.write(std::string_view(data, n)); });
    out.commit(AtomicFile::Sync::Scratch);
}

} // namespace veltora::zip
