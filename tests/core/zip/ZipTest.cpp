/*
 * Tests the zip reader and writer against archives whose bytes are edited after writing. The
 * writer makes a real archive, the test patches header fields or entry data in the file's bytes,
 * and the reader must refuse the entry on every read path. The name tests store raw non-UTF-8
 * names through libzip directly. The writer test checks that the target file changes only on
 * commit.
 */
#include "support/TestFolder.h"
#include "zip/ZipReader.h"
#include "zip/ZipWriter.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;
using namespace veltora;

namespace {

// Overwrites the whole file with `bytes`; the stream is a temporary, so it is flushed and closed
// before the call returns.
void putBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Writes `value` as four little-endian bytes at `at`, the byte order of ZIP header fields; e.g.
// 100 gives 64 00 00 00. `at + 3` must lie inside `bytes`, as nothing checks it.
void setLittleEndian32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

TEST(ZipReader, HeaderThatUnderstatesTheSizeIsCaughtWhileReading)
{
    test::TempDir dir;
    const auto file = dir.path() / "a.zip";
    zip::ZipWriter writer(file);
    writer.addData("big.bin", std::string(50000, 'x'));
    writer.commit();
    std::string bytes = test::bytesOf(file);
    // Uncompressed size: offset 22 of the local header, 24 of the central directory header.
    setLittleEndian32(bytes, bytes.find("PK\x03\x04") + 22, 100);
    // Both headers are patched so they agree with each other, and only the entry's data
    // contradicts them.
    setLittleEndian32(bytes, bytes.find("PK\x01\x02") + 24, 100);
    putBytes(file, bytes);

    zip::ZipReader reader(file);
    ASSERT_EQ(reader.entries().at(0).size, 100u);
    // The 1 MiB limit is far above 50000, so the throw comes from the data outgrowing the declared
    // 100 bytes, not from the limit.
    EXPECT_THROW(reader.read(0, 1u << 20), zip::ZipError);
    EXPECT_THROW(reader.extract(0, dir.path() / "out.bin", 1u << 20), zip::ZipError);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "a lying entry leaves no file and no temporary beside the archive";
    EXPECT_THROW(zip::ZipReader(file).read(0, 99), zip::ZipError) << "the limit applies before inflating";
}

// An entry whose bytes do not inflate to what its headers promise is refused
// by every way of reading it, and extracting it leaves no file.
TEST(ZipReader, EntryThatBreaksItsHeaderIsRefused)
{
    struct Case {
        const char* name;
        std::function<void(std::string& bytes, std::size_t local, std::size_t central)> edit;
    };
    const std::vector<Case> cases = {
        {"size overstated",
         [](std::string& b, std::size_t local, std::size_t central) {
             // Overstates the uncompressed size in both headers.
             setLittleEndian32(b, local + 22, 60000);
             setLittleEndian32(b, central + 24, 60000);
         }},
        {"checksum wrong",
         [](std::string& b, std::size_t local, std::size_t central) {
             // Offset 14 of the local header and 16 of the central header hold the CRC-32, so the
             // data inflates to the right length but its checksum disagrees.
             setLittleEndian32(b, local + 14, 0x12345678);
             setLittleEndian32(b, central + 16, 0x12345678);
         }},
        {"data damaged", [](std::string& b, std::size_t local, std::size_t) { b[local + 30 + 7 + 5] ^= 0x5A; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const auto file = dir.path() / "a.zip";
        zip::ZipWriter writer(file);
        std::string content;
        // 7919 and 10007 give varied numbers, so the data is not one long run and a flipped byte
        // lands in meaningful data. The text is about 24 KB, below both the overstated 60000 and
        // the 1 MiB limit.
        for (int i = 0; i < 5000; ++i)
            content += std::to_string(i * 7919 % 10007) + ",";
        writer.addData("big.bin", content); // 7 characters of name after the 30-byte local header
        writer.commit();
        std::string bytes = test::bytesOf(file);
        // Each edit gets the offsets of the first local and central header signatures; the damage
        // case flips the byte 5 into the data that starts at local + 30 + 7.
        c.edit(bytes, bytes.find("PK\x03\x04"), bytes.find("PK\x01\x02"));
        putBytes(file, bytes);
        zip::ZipReader reader(file);
        EXPECT_THROW(reader.read(0, 1u << 20), zip::ZipError);
        EXPECT_THROW(reader.readPieces(0, 1u << 20, [](const char*, std::size_t) {}), zip::ZipError);
        EXPECT_THROW(reader.extract(0, dir.path() / "out.bin", 1u << 20), zip::ZipError);
        EXPECT_FALSE(fs::exists(dir.path() / "out.bin"));
    }
}

TEST(ZipReader, NamesWrittenAsGbkReadAsUtf8)
{
    test::TempDir dir;
    const auto file = dir.path() / "gbk.zip";
    int error = 0;
    ::zip* archive = zip_open(file.c_str(), ZIP_CREATE, &error);
    ASSERT_NE(archive, nullptr);
    const std::string gbkName = "110101_\xBF\xE2\xC7\xF8.jpg"; // "110101_库区.jpg" in GBK
    static const char data[] = "jpeg";
    // With freep 0 libzip does not free the buffer, which is static and so outlives zip_close,
    // where the archive is written.
    zip_file_add(archive, gbkName.c_str(), zip_source_buffer(archive, data, 4, 0), ZIP_FL_ENC_RAW);
    ASSERT_EQ(zip_close(archive), 0);

    zip::ZipReader reader(file);
    EXPECT_EQ(reader.entries().at(0).name, "110101_库区.jpg");
    EXPECT_EQ(reader.read(0, 100), "jpeg");
    EXPECT_THROW(zip::entryNameToUtf8("\x81"), zip::ZipError) << "a lone lead byte is neither UTF-8 nor GBK";
}

// Byte strings that look like UTF-8 but are not are never kept as they are:
// they are read as GBK or refused.
TEST(ZipReader, NamesInMalformedUtf8AreNotKeptRaw)
{
    struct Case {
        const char* name;
        std::string raw;
    };
    for (const auto& c : {Case{"overlong slash", "\xC0\xAF.jpg"}, Case{"overlong three bytes", "\xE0\x80\xAF.jpg"},
                          Case{"surrogate", "\xED\xA0\x80.jpg"}, Case{"beyond U+10FFFF", "\xF4\x90\x80\x80.jpg"}}) {
        SCOPED_TRACE(c.name);
        // Either a changed name or a ZipError passes; only getting the raw bytes back unchanged
        // fails.
        try {
            EXPECT_NE(zip::entryNameToUtf8(c.raw), c.raw);
        } catch (const zip::ZipError&) {
        }
    }
    EXPECT_EQ(zip::entryNameToUtf8("110101_\xE4\xB8\xAD.jpg"), "110101_中.jpg") << "well-formed UTF-8 is kept";
}

TEST(ZipWriter, ReplacesTheTargetOnlyWhenCommitted)
{
    test::TempDir dir;
    const auto file = dir.path() / "out.zip";
    putBytes(file, "old");
    {
        zip::ZipWriter abandoned(file);
        abandoned.addData("a.txt", "a");
    }
    EXPECT_EQ(test::bytesOf(file), "old");
    // Reuses the same path: the abandoned writer left "old" intact, and this commit replaces it
    // with an empty archive.
    zip::ZipWriter empty(file);
    empty.commit();
    EXPECT_TRUE(zip::ZipReader(file).entries().empty()) << "an archive without entries is still an archive";
    // A single directory entry means the commit left no temporary file beside out.zip.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    zip::ZipWriter duplicate(file);
    duplicate.addData("a.txt", "a");
    EXPECT_THROW(duplicate.addData("a.txt", "b"), zip::ZipError);
}
