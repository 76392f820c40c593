/*
 * Reads the Exif data of a JPEG held in a file or in memory. A ByteSource gives bounded random
 * access to the bytes. findExifSegment walks the header markers to the APP1 Exif segment and
 * copies its TIFF payload. TiffParser decodes directories into TEntryItem lists, and any
 * out-of-range offset or count throws Malformed. TExifInfo::read chains IFD0, then the Exif, GPS
 * and interoperability directories through their pointer tags, then IFD1 into thumbnailEntries_. A
 * single parser instance shares its visited-offset set and value budget across all directories of
 * one read. Errors go through fail, where onError may suppress the ExifError.
 */
#include "photos/ExifInfo.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <set>

namespace veltora::photos {

namespace detail {

// Random access to the bytes of a JPEG, from a file or from memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Copies n bytes at offset; false when they are not all there.
    virtual bool read(std::uint64_t offset, std::size_t n, std::uint8_t* out) = 0;
};

} // namespace detail

namespace {

using detail::ByteSource;

class FileSource : public ByteSource {
public:
    // The size is measured once by seeking to the end. If tellg fails it gives -1, which leaves
    // size_ at 0, so every later non-empty read fails.
    explicit FileSource(const std::filesystem::path& file) : in_(file, std::ios::binary)
    {
        if (in_) {
            in_.seekg(0, std::ios::end);
            auto end = in_.tellg();
            size_ = end < 0 ? 0 : static_cast<std::uint64_t>(end);
        }
    }
    bool isOpen() const { return static_cast<bool>(in_); }
    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, std::size_t n, std::uint8_t* out) override
    {
        // Comparing n with the remaining bytes, instead of computing offset + n, cannot wrap
        // around.
        if (offset > size_ || n > size_ - offset)
            return false;
        // This resets the eof or fail flags left by an earlier short read; otherwise seekg and
        // read would do nothing.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
        return in_.gcount() == static_cast<std::streamsize>(n);
    }

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
};

class MemorySource : public ByteSource {
public:
    // The span does not own the bytes, so the caller's buffer must outlive the source.
    explicit MemorySource(std::span<const std::uint8_t> data) : data_(data) {}
    std::uint64_t size() const override { return data_.size(); }
    bool read(std::uint64_t offset, std::size_t n, std::uint8_t* out) override
    {
        if (offset > data_.size() || n > data_.size() - offset)
            return false;
        if (n == 0) // data() of an empty buffer may be null, which memcpy must not get
            return true;
        std::memcpy(out, data_.data() + offset, n);
        return true;
    }

private:
    std::span<const std::uint8_t> data_;
};

struct ExifSegment {
    std::uint64_t markerOffset = 0; // the 0xFF of the APP1 marker
    std::uint64_t tiffOffset = 0;   // the TIFF header, after "Exif\0\0"
    std::vector<std::uint8_t> tiff; // the rest of the segment (less if the file ends early)
};

constexpr std::uint8_t kExifId[6] = {'E', 'x', 'i', 'f', 0, 0};

// Walks the segments that precede the image data and returns the first APP1
// segment that carries "Exif\0\0"; APP0, APP2, XMP in APP1 and the like are
// passed over. Each step moves forward, so the walk ends with the file.
std::optional<ExifSegment> findExifSegment(ByteSource& source)
{
    std::uint8_t b[10];
    if (!source.read(0, 2, b) || b[0] != 0xFF || b[1] != 0xD8)
        return std::nullopt;
    std::uint64_t pos = 2;
    while (source.read(pos, 2, b)) {
        if (b[0] != 0xFF)
            return std::nullopt;
        if (b[1] == 0xFF) { // fill byte before a marker
            ++pos;
            continue;
        }
        std::uint8_t marker = b[1];
        // TEM (0x01) and RST0 to RST7 are standalone markers with no length field, so only two
        // bytes are skipped.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        // EOI or SOS ends the header segments, and Exif must come before them.
        if (marker == 0xD9 || marker == 0xDA || !source.read(pos + 2, 2, b))
            return std::nullopt;
        // The big-endian length counts its own two bytes but not the marker. For length 16 at pos
        // 2, the next marker is at 20.
        std::uint32_t length = static_cast<std::uint32_t>(b[0]) << 8 | b[1];
        if (length < 2)
            return std::nullopt;
        // Requiring room for the six-byte id also keeps `wanted` below from underflowing.
        if (marker == 0xE1 && length >= 2 + sizeof kExifId && source.read(pos + 4, sizeof kExifId, b)
            && std::memcmp(b, kExifId, sizeof kExifId) == 0) {
            ExifSegment segment;
            segment.markerOffset = pos;
            segment.tiffOffset = pos + 4 + sizeof kExifId;
            // The id read at pos + 4 succeeded, so tiffOffset never exceeds the size. For length
            // 1000 at pos 2, tiffOffset is 12 and wanted is 992. In a 500-byte file, available is
            // 488 and the payload is cut to 488 bytes.
            std::uint64_t available = source.size() - segment.tiffOffset;
            std::uint64_t wanted = length - 2 - sizeof kExifId;
            segment.tiff.resize(static_cast<std::size_t>(std::min(available, wanted)));
            if (!source.read(segment.tiffOffset, segment.tiff.size(), segment.tiff.data()))
                return std::nullopt;
            return segment;
        }
        pos += 2 + length;
    }
    return std::nullopt;
}

// Thrown only inside the parsing and caught in TExifInfo::read, which turns it into
// kExifInvalidStream.
struct Malformed {};

// Most bytes of values one file may make the reader decode. A real Exif
// segment holds at most 64 KiB; entries that point at the same bytes again
// and again to blow up memory are refused.
constexpr std::uint64_t kValueBudget = 256 * 1024;

class TiffParser {
public:
    // The parser keeps a reference, so the vector must outlive it.
    TiffParser(const std::vector<std::uint8_t>& tiff, bool little) : tiff_(tiff), little_(little) {}

    std::uint16_t u16(std::uint64_t at) const
    {
        need(at, 2);
        const std::uint8_t* p = tiff_.data() + at;
        // The bytes 0x12 0x34 read as 0x3412 in little-endian order and as 0x1234 in big-endian
        // order.
        return little_ ? static_cast<std::uint16_t>(p[0] | p[1] << 8) : static_cast<std::uint16_t>(p[0] << 8 | p[1]);
    }

    std::uint32_t u32(std::uint64_t at) const
    {
        need(at, 4);
        const std::uint8_t* p = tiff_.data() + at;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(p[little_ ? i : 3 - i]) << (8 * i);
        return v;
    }

    std::uint64_t u64(std::uint64_t at) const
    {
        std::uint64_t first = u32(at), second = u32(at + 4);
        return little_ ? (second << 32 | first) : (first << 32 | second);
    }

    // Reads the directory at `offset` into `list`; returns the offset of the
    // next directory (0 when there is none). A directory already read is skipped.
    std::uint32_t readIfd(std::uint32_t offset, int directory, TEntryItems& list)
    {
        // visited_ spans every directory of one read, so a next-pointer or pointer tag that leads
        // back to an offset ends there, as if no directory followed.
        if (!visited_.insert(offset).second)
            return 0;
        std::uint16_t count = u16(offset);
        std::uint64_t first = std::uint64_t{offset} + 2;
        // The whole entry table is checked once before the loop. At most 65535 × 12 bytes are
        // involved, so the 64-bit product cannot overflow.
        need(first, std::uint64_t{count} * 12);
        for (std::uint16_t i = 0; i < count; ++i)
            list.push_back(readEntry(first + std::uint64_t{i} * 12, directory));
        std::uint64_t next = first + std::uint64_t{count} * 12;
        // The next-IFD field is optional. A table that ends at the segment end yields 0.
        return next + 4 <= tiff_.size() ? u32(next) : 0;
    }

private:
    void need(std::uint64_t at, std::uint64_t n) const
    {
        if (at > tiff_.size() || n > tiff_.size() - at)
            throw Malformed{};
    }

    TEntryItem readEntry(std::uint64_t at, int directory)
    {
        TEntryItem e;
        e.tag = u16(at);
        e.type = u16(at + 2);
        e.count = u32(at + 4);
        e.directory = directory;
        // An unknown type keeps the entry with no values and no offset check.
        unsigned unit = tiffTypeSize(e.type);
        if (unit == 0)
            return e;
        // Values of up to 4 bytes sit in the entry itself at at + 8. Larger ones are at an offset
        // from the TIFF header start. Three RATIONALs, for example, take 24 bytes and so use an
        // offset.
        std::uint64_t size = std::uint64_t{unit} * e.count;
        std::uint64_t values = at + 8;
        if (size > 4) {
            e.valueOffset = u32(at + 8);
            values = e.valueOffset;
        }
        need(values, size);
        // The budget accumulates over all entries, inline ones included. Many entries that point
        // at one large block therefore still exceed it.
        budget_ += size;
        if (budget_ > kValueBudget)
            throw Malformed{};
        readValues(e, values);
        return e;
    }

    void readValues(TEntryItem& e, std::uint64_t at)
    {
        auto type = static_cast<TiffType>(e.type);
        if (type == TiffType::Ascii || type == TiffType::Undefined) {
            // The count of bytes was already checked in readEntry, since both types have unit 1.
            // ASCII is cut at its first NUL, while UNDEFINED keeps every byte.
            std::string bytes(reinterpret_cast<const char*>(tiff_.data() + at), e.count);
            if (type == TiffType::Ascii)
                bytes = bytes.substr(0, bytes.find('\0'));
            e.values.emplace_back(std::move(bytes));
            return;
        }
        unsigned unit = tiffTypeSize(e.type);
        e.values.reserve(e.count);
        for (std::uint32_t i = 0; i < e.count; ++i, at += unit) {
            switch (type) {
            case TiffType::Byte: e.values.emplace_back(std::int64_t{tiff_[at]}); break;
            case TiffType::SByte: e.values.emplace_back(std::int64_t{static_cast<std::int8_t>(tiff_[at])}); break;
            case TiffType::Short: e.values.emplace_back(std::int64_t{u16(at)}); break;
            case TiffType::SShort: e.values.emplace_back(std::int64_t{static_cast<std::int16_t>(u16(at))}); break;
            case TiffType::Long: e.values.emplace_back(std::int64_t{u32(at)}); break;
            case TiffType::SLong: e.values.emplace_back(std::int64_t{static_cast<std::int32_t>(u32(at))}); break;
            case TiffType::Rational: e.values.emplace_back(TExifRational{u32(at), u32(at + 4)}); break;
            case TiffType::SRational:
                e.values.emplace_back(TExifRational{static_cast<std::int32_t>(u32(at)),
                                                    static_cast<std::int32_t>(u32(at + 4))});
                break;
            // bit_cast reinterprets the 32 bits, already put in host order by u32, as a float.
            case TiffType::Float: e.values.emplace_back(double{std::bit_cast<float>(u32(at))}); break;
            case TiffType::Double: e.values.emplace_back(std::bit_cast<double>(u64(at))); break;
            default: break;
            }
        }
    }

    const std::vector<std::uint8_t>& tiff_;
    bool little_;
    std::set<std::uint32_t> visited_;
    std::uint64_t budget_ = 0;
};

// The directory a LONG pointer entry of `list` names, or 0.
std::uint32_t pointer(const TEntryItems& list, std::uint16_t tag, int directory)
{
    for (const auto& e : list) {
        if (e.tag != tag || e.directory != directory)
            continue;
        // The first entry whose tag and directory match decides. If it has the wrong type or no
        // value, it counts as absent and the search does not go on.
        if (e.type != static_cast<std::uint16_t>(TiffType::Long) || e.values.empty())
            return 0;
        // readValues stores LONG as std::int64_t, so this get matches that alternative.
        return static_cast<std::uint32_t>(std::get<std::int64_t>(e.values.front()));
    }
    return 0;
}

const char* errorText(int code)
{
    switch (code) {
    case kExifFileNotFound: return "file not found";
    case kExifNotExif: return "not an Exif or DCF file";
    case kExifUserComment: return "user comment in an unrecognised format";
    case kExifOnlyAscii: return "only ASCII can be written";
    case kExifInvalidStream: return "invalid stream";
    case kExifInvalidIndex: return "invalid index";
    case kExifTagNotFound: return "tag not found";
    case kExifDateTime: return "date and time not determined";
    default: return "unspecified error";
    }
}

// The message the user reads for an error code.
const char* messageOf(int code)
{
    // Invalid index and missing tag share one message, and every code not listed gets the general
    // one.
    switch (code) {
    case kExifFileNotFound: return "找不到照片文件。";
    case kExifNotExif: return "照片中没有 Exif 信息。";
    case kExifInvalidStream: return "照片的 Exif 信息已损坏。";
    case kExifInvalidIndex:
    case kExifTagNotFound: return "照片中没有所需的 Exif 信息。";
    default: return "照片的 Exif 信息不能使用。";
    }
}

} // namespace

// Only kExifInvalidStream is Corrupt; every other code, including unknown ones, is Refused.
ExifError::ExifError(int code)
    : Failure(code == kExifInvalidStream ? FailureKind::Corrupt : FailureKind::Refused, messageOf(code),
              std::string("TExifInfo: ") + errorText(code)),
      code_(code)
{
}

unsigned tiffTypeSize(std::uint16_t type)
{
    // The index is the TIFF type number, and slot 0 is unused. For example, type 5 (RATIONAL)
    // gives 8 and type 3 (SHORT) gives 2.
    static constexpr unsigned sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return type < std::size(sizes) ? sizes[type] : 0;
}

std::string rationalText(const TExifRational& value)
{
    // The sign is negative when exactly one part is negative. Negating through unsigned avoids
    // overflow at INT64_MIN. {-1, 2} gives "-1/2" and {-3, -4} gives "3/4".
    bool negative = (value.numerator < 0) != (value.denominator < 0);
    auto magnitude = [](std::int64_t v) { return std::to_string(v < 0 ? -static_cast<std::uint64_t>(v) : v); };
    std::string text = negative ? "-" : "";
    text += magnitude(value.numerator);
    text += '/';
    text += magnitude(value.denominator);
    return text;
}

void TExifInfo::clear()
{
    entries_.clear();
    thumbnailEntries_.clear();
    app1Position_.reset();
    tiffBase_ = 0;
    byteOrder_ = ByteOrder::BigEndian;
}

void TExifInfo::fail(int code) const
{
    // Raising is the default; onError may clear the flag, and fail then returns normally.
    bool raise = true;
    if (onError)
        onError(code, raise);
    if (raise)
        throw ExifError(code);
}

// onUpdate fires once with the cleared lists before any reading, so listeners see the reset even
// when reading then fails.
void TExifInfo::setImageFileName(const std::filesystem::path& file)
{
    fileName_ = file;
    clear();
    if (onUpdate)
        onUpdate();
    if (file.empty())
        return;
    std::error_code ec;
    // The error_code overload reports a missing or inaccessible path as false instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec))
        return fail(kExifFileNotFound);
    FileSource source(file);
    if (!source.isOpen())
        return fail(kExifFileNotFound);
    read(source);
}

void TExifInfo::readJpeg(std::span<const std::uint8_t> jpeg)
{
    // The name is cleared so that imageFileName() does not name a file the data did not come from.
    fileName_.clear();
    clear();
    if (onUpdate)
        onUpdate();
    MemorySource source(jpeg);
    read(source);
}

void TExifInfo::read(detail::ByteSource& source)
{
    auto segment = findExifSegment(source);
    if (!segment)
        return fail(kExifNotExif);
    // These positions are set before parsing, so they remain even when the payload turns out to be
    // malformed.
    app1Position_ = segment->markerOffset;
    tiffBase_ = segment->tiffOffset;
    try {
        const auto& tiff = segment->tiff;
        // The header needs 8 bytes: the byte-order mark, 42, and the IFD0 offset. Only the byte
        // order is looked at.
        if (tiff.size() < 8)
            throw Malformed{};
        // Anything other than "II" is taken as big-endian.
        byteOrder_ = tiff[0] == 'I' && tiff[1] == 'I' ? ByteOrder::LittleEndian : ByteOrder::BigEndian;
        TiffParser parser(tiff, byteOrder_ == ByteOrder::LittleEndian);
        // TIFF offsets count from the header start, which is tiff[0], so they index the vector
        // directly.
        std::uint32_t ifd1 = parser.readIfd(parser.u32(4), kIfd0, entries_);
        if (auto exif = pointer(entries_, kTagExifPointer, kIfd0))
            parser.readIfd(exif, kExifIfd, entries_);
        if (auto gps = pointer(entries_, kTagGpsPointer, kIfd0))
            parser.readIfd(gps, kGpsIfd, entries_);
        // The interoperability pointer is looked up among kExifIfd entries, so the Exif directory
        // must be read first.
        if (auto interop = pointer(entries_, kTagInteropPointer, kExifIfd))
            parser.readIfd(interop, kInteropIfd, entries_);
        if (ifd1 != 0) {
            // IFD1 entries are tagged kIfd0 but kept in thumbnailEntries_. An Exif pointer found
            // there feeds entries_, and visited_ skips it when it repeats IFD0's.
            parser.readIfd(ifd1, kIfd0, thumbnailEntries_);
            if (auto exif = pointer(thumbnailEntries_, kTagExifPointer, kIfd0))
                parser.readIfd(exif, kExifIfd, entries_);
        }
    } catch (const Malformed&) {
        // Entries read before the error stay in both lists, and listeners are told before fail
        // raises.
        if (onUpdate)
            onUpdate();
        return fail(kExifInvalidStream);
    }
    if (onUpdate)
        onUpdate();
}

bool TExifInfo::hasEntry(std::uint16_t tag, int directory) const { return entry(tag, directory) != nullptr; }

const TEntryItem* TExifInfo::entry(std::uint16_t tag, int directory) const
{
    // A linear search where the first match wins; later duplicates of a tag are never returned.
    for (const auto& e : entries_)
        if (e.tag == tag && e.directory == directory)
            return &e;
    return nullptr;
}

TExifRational TExifInfo::gpsRational(std::uint16_t tag, int i) const
{
    const TEntryItem* e = entry(tag, kGpsIfd);
    if (!e) {
        fail(kExifTagNotFound);
        // When onError suppresses the error, a zero rational {0, 0} is returned.
        return {};
    }
    // Only indices 0 to 2 are accepted, and the index must also lie within the entry's values.
    if (i < 0 || i > 2 || static_cast<std::size_t>(i) >= e->values.size()) {
        fail(kExifInvalidIndex);
        return {};
    }
    const auto* rational = std::get_if<TExifRational>(&e->values[static_cast<std::size_t>(i)]);
    if (!rational) {
        fail(kExifInvalidStream);
        return {};
    }
    return *rational;
}

TExifRational TExifInfo::gpsLatitude(int i) const { return gpsRational(kTagGpsLatitude, i); }
TExifRational TExifInfo::gpsLongitude(int i) const { return gpsRational(kTagGpsLongitude, i); }

} // namespace veltora::photos
