// Archives whose few compressed bytes unpack to a huge value are refused
// while the value is read, never after it was held: each crafted archive is
// imported with veltora-cli, whose peak memory the kernel reports, and the
// database and folders stay as they were.
#include "ExchangeFixture.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using namespace veltora;

namespace {

constexpr std::uint64_t kMiB = 1u << 20;

void put16(std::string& out, std::uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A zip of one deflated entry whose data inflates to `zeros` zero bytes
// while both its headers claim `claimed` bytes. The data is one flushed
// deflate segment of a MiB of zeros, repeated: a segment ends byte-aligned
// and refers to nothing before it.
void writeZerosZip(const fs::path& target, const std::string& name, std::uint64_t zeros, std::uint64_t claimed)
{
    const std::string block(kMiB, '\0');
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string segment(deflateBound(&z, kMiB) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
    z.avail_in = static_cast<uInt>(kMiB);
    z.next_out = reinterpret_cast<Bytef*>(segment.data());
    z.avail_out = static_cast<uInt>(segment.size());
    deflate(&z, Z_FULL_FLUSH);
    segment.resize(segment.size() - z.avail_out);
    deflateEnd(&z);
    std::string data;
    uLong crc = crc32(0, nullptr, 0);
    for (std::uint64_t i = 0; i < zeros / kMiB; ++i) {
        data += segment;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(kMiB));
    }
    data += std::string("\x03\x00", 2); // the final, empty block
    auto header = [&](std::uint32_t signature, bool central) {
        std::string h;
        put32(h, signature);
        if (central)
            put16(h, 20); // made by
        put16(h, 20);     // needed to extract
        put16(h, 0);      // flags
        put16(h, 8);      // deflated
        put16(h, 0);      // time
        put16(h, 0x21);   // date: 1980-01-01
        put32(h, static_cast<std::uint32_t>(crc));
        put32(h, static_cast<std::uint32_t>(data.size()));
        put32(h, static_cast<std::uint32_t>(claimed));
        put16(h, static_cast<std::uint32_t>(name.size()));
        put16(h, 0); // extra field
        if (central) {
            put16(h, 0); // comment
            put16(h, 0); // disk
            put16(h, 0); // internal attributes
            put32(h, 0); // external attributes
            put32(h, 0); // offset of the local header
        }
        return h + name;
    };
    const std::string local = header(0x04034b50, false), central = header(0x02014b50, true);
    std::string end;
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, 1);
    put16(end, 1);
    put32(end, static_cast<std::uint32_t>(central.size()));
    put32(end, static_cast<std::uint32_t>(local.size() + data.size()));
    put16(end, 0);
    std::ofstream(target, std::ios::binary) << local << data << central << end;
}

// An upload workbook whose enterprise sheet holds `rows` (<sheetData>
// content) and whose shared-strings table holds `shared`; the other sheets
// the configuration names are empty.
std::string uploadWorkbook(test::TestFolder& folder, const std::string& rows, const std::vector<std::string>& shared,
                           const fs::path& scratch)
{
    test::CraftedSheets sheets;
    for (const auto& table : exchange::ExchangeConfiguration::read(exchange::configurationWorkbook(folder.dir())).tables)
        if (table.exchanged)
            sheets.emplace_back(table.caption, table.name == "tz_qiye" ? rows : "");
    return test::craftedWorkbook(sheets, shared, scratch);
}

// The column letter of the enterprise name in an upload spreadsheet.
std::string enterpriseNameColumn(test::TestFolder& folder)
{
    for (const auto& table : exchange::ExchangeConfiguration::read(exchange::configurationWorkbook(folder.dir())).tables)
        for (const auto& column : table.columns)
            if (table.name == "tz_qiye" && column.name == "qymc" && column.sheetRow <= 26)
                return std::string(1, static_cast<char>('A' + column.sheetRow - 1));
    return {};
}

} // namespace

TEST(OversizedEntry, RefusedWhileReadingWithTheDatabaseUnchanged)
{
    const std::string mdb = "20240101120000.mdb", xlsx = "20240101120000.xlsx";
    struct Case {
        const char* name;
        // Writes the archive; the folder is the receiving office's.
        std::function<void(test::TestFolder& office, const fs::path& archive, const fs::path& scratch)> write;
        const char* message;
        std::string ini = {};
    };
    const std::vector<Case> cases = {
        {"a spreadsheet cell holding an inline string of 100 MiB",
         [&](test::TestFolder& office, const fs::path& archive, const fs::path& scratch) {
             const std::string rows = R"(<row r="2"><c r="A2" t="inlineStr"><is><t>)" + std::string(100 * kMiB, 'x') +
                                      "</t></is></c></row>";
             test::writeZip(archive, {{xlsx, uploadWorkbook(office, rows, {}, scratch)}});
         },
         "工作表“企业信息”第 2 行第 1 列的单元格超过 262144 字节，不能读取"},
        {"a shared string of 100 MiB",
         [&](test::TestFolder& office, const fs::path& archive, const fs::path& scratch) {
             const std::string rows = R"(<row r="2"><c r="A2" t="s"><v>0</v></c></row>)";
             test::writeZip(archive, {{xlsx, uploadWorkbook(office, rows, {std::string(100 * kMiB, 'x')}, scratch)}});
         },
         "工作簿的第 1 个共享字符串超过 262144 字节，不能读取"},
        {"a shared string of 200 kB in a column no table places, 2,000 rows down, then as an enterprise name",
         [&](test::TestFolder& office, const fs::path& archive, const fs::path& scratch) {
             const std::string column = enterpriseNameColumn(office);
             ASSERT_FALSE(column.empty());
             std::string rows;
             for (int r = 2; r <= 2001; ++r)
                 rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) +
                         "\" t=\"s\"><v>0</v></c></row>";
             rows += "<row r=\"2002\"><c r=\"" + column + "2002\" t=\"s\"><v>0</v></c></row>";
             test::writeZip(archive, {{xlsx, uploadWorkbook(office, rows, {std::string(200'000, 'x')}, scratch)}});
         },
         "工作表 企业信息 第 2002 行的 企业名称 超过 127 个字节"},
        {"a database copy, read in memory, whose enterprise name is 6 MiB",
         [&](test::TestFolder&, const fs::path& archive, const fs::path&) {
             test::writeZip(archive, {{mdb, test::databaseCopyBytes({"91000002X"}, "UPDATE tz_qiye SET qymc = "
                                                                                   "printf('%.*c', 6291456, 'x')")}});
         },
         "企业记录（组织机构代码=91000002X）的 企业名称 超过 127 个字节"},
        {"a database copy, unpacked to a file, whose warehouse name is 6 MiB",
         [&](test::TestFolder&, const fs::path& archive, const fs::path&) {
             test::writeZip(archive, {{mdb, test::databaseCopyBytes({"91000002X"}, "UPDATE tz_cangfang SET cfmc = "
                                                                                   "printf('%.*c', 6291456, 'x')")}});
         },
         "）的 仓房名称 超过 ", "[exchange]\nmaxMemoryEntryBytes=1048576\n"},
        {"a database copy whose enterprise name of 40 MiB packs a thousand times smaller",
         [&](test::TestFolder&, const fs::path& archive, const fs::path&) {
             test::writeZip(archive, {{mdb, test::databaseCopyBytes({"91000002X"}, "UPDATE tz_qiye SET qymc = "
                                                                                   "printf('%.*c', 41943040, 'x')")}});
         },
         "压缩包中的 20240101120000.mdb 超过了允许的大小。"},
        {"1 GiB of zeros, as its headers say",
         [&](test::TestFolder&, const fs::path& archive, const fs::path&) {
             writeZerosZip(archive, mdb, 1024 * kMiB, 1024 * kMiB);
         },
         "压缩包中的 20240101120000.mdb 超过了允许的大小。"},
        {"1 GiB of zeros behind headers that claim 1,000 bytes",
         [&](test::TestFolder&, const fs::path& archive, const fs::path&) {
             writeZerosZip(archive, mdb, 1024 * kMiB, 1000);
         },
         "压缩文件中的 20240101120000.mdb 已损坏。"},
        {"1 GiB of zeros behind headers that claim 16 MiB",
         [&](test::TestFolder&, const fs::path& archive, const fs::path&) {
             writeZerosZip(archive, mdb, 1024 * kMiB, 16 * kMiB);
         },
         "压缩文件中的 20240101120000.mdb 已损坏。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ExchangeFolder office(1, 3000, c.ini);
        test::addEnterprise(office.db(), "91000001X");
        const auto before = test::folderState(office);
        office.closeDb();
        test::TempDir scratch;
        const fs::path archive = scratch.path() / "upload.zip";
        c.write(office, archive, scratch.path());
        EXPECT_LT(fs::file_size(archive), 8 * kMiB) << "a small archive";

        const auto run = test::runCli(office.dir(), {"import", archive.string()});
        // An entry longer than its headers say is a damaged archive; the rest are refused.
        const bool damaged = std::string(c.message).find("已损坏") != std::string::npos;
        EXPECT_EQ(run.status, damaged ? 6 : 1) << run.output.substr(0, 2000);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output.substr(0, 2000);
        EXPECT_LT(run.output.size(), 4000u) << "no huge value is repeated in a message";
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) // the sanitizers' shadow memory inflates the peak
        EXPECT_LT(run.peakKiB, 100 * 1024) << "the value is refused as it is read, never held";
#endif
        EXPECT_EQ(test::folderState(office), before);
    }
}
