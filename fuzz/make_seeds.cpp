// Writes the seeds of every fuzz target into SEEDS_DIR/<target>/: the
// project's own fixtures and delivered files, and the files a sender's
// program makes (a database copy, an upload spreadsheet, an upload archive)
// from a database holding one enterprise, plus a small outlines file cut from
// the delivered one.
#include "FuzzSupport.h"
#include "db/Schema.h"
#include "exchange/UploadSpreadsheet.h"
#include "geo/ProvinceOutlines.h"
#include "shell/ProgramFolder.h"
#include "zip/ZipReader.h"
#include "zip/ZipWriter.h"

#include <libdeflate.h>
#include <nlohmann/json.hpp>

#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

using namespace veltora;
namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Parent folders are created first, so a seed can be written into a target folder that does not
// exist yet.
void write(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Copies the regular files of `from` (with `extension`, or all) into `to`.
void copyFiles(const fs::path& from, const fs::path& to, const std::string& extension = {})
{
    fs::create_directories(to);
    // The target folder is created even when the source folder is missing. That case leaves it
    // empty rather than throwing.
    if (!fs::is_directory(from))
        return;
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.is_regular_file() && (extension.empty() || entry.path().extension() == extension))
            fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
}

// ZIP fields are little-endian: put16(0x1234) appends 0x34 then 0x12.
void put16(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value)
{
    // The low half goes first, so put32 keeps the same little-endian order.
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A ZIP archive whose entries are stored, not deflated, so that the fuzzer
// reaches names, sizes and headers by changing the bytes it sees.
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string local, central;
    for (const auto& [name, data] : entries) {
        // The entry is stored, so the CRC is taken over the data exactly as written.
        const std::uint32_t crc = libdeflate_crc32(0, data.data(), data.size());
        // This is the position of this entry's local header, taken before the header is appended;
        // the central record points back to it.
        const auto offset = static_cast<std::uint32_t>(local.size());
        // The lambda writes the fields that the local header and the central record share. The
        // structured bindings are rebound through init-captures so the lambda can use them.
        auto common = [&, &name = name, &data = data](std::string& out) {
            put16(out, 20); // version needed
            put16(out, 0);  // flags
            put16(out, 0);  // stored
            put32(out, 0);  // time and date
            put32(out, crc);
            put32(out, static_cast<std::uint32_t>(data.size()));
            // The compressed and uncompressed sizes are equal because nothing is compressed.
            put32(out, static_cast<std::uint32_t>(data.size()));
            put16(out, static_cast<unsigned>(name.size()));
            put16(out, 0); // extra field
        };
        local += "PK\x03\x04";
        common(local);
        local += name + data;
        central += "PK\x01\x02";
        // In the central record "version made by" comes before the shared fields, so it is written
        // here and not in common.
        put16(central, 20); // version made by
        common(central);
        put16(central, 0); // comment
        put16(central, 0); // disk
        put16(central, 0); // internal attributes
        put32(central, 0); // external attributes
        put32(central, offset);
        central += name;
    }
    // The end record comes next. The entry count is written twice, for this disk and in total.
    // Then come the central directory size and its offset, which equals local.size() because the
    // directory follows all local data; with eight entries both counts are 8.
    std::string end = "PK\x05\x06";
    put32(end, 0);
    put16(end, static_cast<unsigned>(entries.size()));
    put16(end, static_cast<unsigned>(entries.size()));
    put32(end, static_cast<std::uint32_t>(central.size()));
    put32(end, static_cast<std::uint32_t>(local.size()));
    put16(end, 0);
    return local + central + end;
}

// The same workbook with its parts stored: its XML lies open to the fuzzer.
std::string storedCopy(const std::string& workbook)
{
    const FileImage image{"workbook.xlsx", workbook, {}};
    const veltora::zip::ZipReader reader(image);
    std::vector<std::pair<std::string, std::string>> entries;
    // Every part is read out through ZipReader and repacked stored, keeping its name and order.
    for (std::size_t i = 0; i < reader.entries().size(); ++i)
        entries.emplace_back(reader.entries()[i].name, reader.read(i, 1u << 20));
    return storedZip(entries);
}

// Two provinces of the delivered outlines, each ring cut down to a few points.
std::string smallOutlines(const fs::path& delivered)
{
    auto collection = nlohmann::json::parse(bytesOf(delivered));
    auto& features = collection.at("features");
    // Only the first two features are kept.
    features.erase(features.begin() + 2, features.end());
    for (auto& feature : features) {
        auto& geometry = feature.at("geometry");
        auto thin = [](nlohmann::json& polygon) {
            for (auto& ring : polygon) {
                nlohmann::json kept = nlohmann::json::array();
                // The step keeps about eight points per ring. A 100-point ring gives step 12 and
                // keeps indices 0, 12, …, 96, which is 9 points. A 5-point ring gives step 1 and
                // keeps all 5.
                const std::size_t step = std::max<std::size_t>(1, ring.size() / 8);
                for (std::size_t i = 0; i < ring.size(); i += step)
                    kept.push_back(ring[i]);
                // The first point is appended again so each ring ends where it starts and stays
                // closed.
                kept.push_back(ring.front());
                ring = kept;
            }
        };
        if (geometry.at("type") == "Polygon") {
            thin(geometry.at("coordinates"));
        } else {
            auto& polygons = geometry.at("coordinates");
            // Any geometry that is not a Polygon is treated as a list of polygons, and at most two
            // are kept. The min stops the erase from starting past the end when there are fewer.
            polygons.erase(polygons.begin() + std::min<std::ptrdiff_t>(2, std::ssize(polygons)), polygons.end());
            for (auto& polygon : polygons)
                thin(polygon);
        }
    }
    return collection.dump();
}

void makeSeeds(const fs::path& source, const fs::path& seeds)
{
    const fs::path delivered = shell::deliveredDir();
    const fs::path fixtures = source / "tests" / "fixtures";
    const fs::path scratch = fuzz::scratchFolder();

    // A sender's database copy: the survey schema in small pages, one enterprise.
    const fs::path copy = scratch / "copy.mdb";
    {
        db::Database sender(copy, db::Database::Mode::ReadWriteCreate);
        // The page size is set before createSchema creates any table, since SQLite fixes the page
        // size once the file has content. Small pages keep the seed short.
        sender.exec("PRAGMA page_size=512");
        db::createSchema(sender);
        fuzz::addSampleEnterprise(sender, "91000001X");
        const auto spreadsheet = scratch / "upload.xlsx";
        exchange::writeUploadSpreadsheet(sender, fuzz::deliveredConfiguration(), spreadsheet);
    }
    const std::string database = bytesOf(copy), spreadsheet = bytesOf(scratch / "upload.xlsx");
    const std::string photo = bytesOf(fixtures / "photos" / "south_west.jpg");

    write(seeds / "database" / "copy.mdb", database);
    write(seeds / "spreadsheet" / "upload.xlsx", spreadsheet);
    // Stored copies sit beside the compressed ones so mutations land directly in the workbook's
    // XML.
    write(seeds / "spreadsheet" / "upload-stored.xlsx", storedCopy(spreadsheet));
    write(seeds / "xlsx" / "upload.xlsx", spreadsheet);
    write(seeds / "xlsx" / "upload-stored.xlsx", storedCopy(spreadsheet));
    write(seeds / "xlsx" / "configuration-stored.xlsx", storedCopy(bytesOf(delivered / "template" / "configuration.xlsx")));
    copyFiles(delivered / "template", seeds / "xlsx", ".xlsx");
    // Stored entries cover data files whose bodies are only short header strings, photos, a name
    // that is not UTF-8, an upper-case extension, a folder entry, a nested path and a non-photo
    // file.
    write(seeds / "zip" / "stored.zip",
          storedZip({{"91000001X.mdb", "SQLite format 3"},
                     {"91000001X.xlsx", "PK"},
                     {"110101_001.jpg", photo},
                     {"\xD5\xD5\xC6\xAC.jpg", photo}, // a GBK name
                     {"110101_002.JPG", "\xFF\xD8\xFF"},
                     {"folder/", ""},
                     {"folder/110101_003.jpg", photo},
                     {"note.txt", "text"}}));
    {
        const fs::path archive = seeds / "zip" / "upload.zip";
        // Unlike the stored archive, this one is written by ZipWriter and finished by commit()
        // before its block ends.
        veltora::zip::ZipWriter writer(archive);
        writer.addData("91000001X.mdb", database);
        writer.addData("91000001X.xlsx", spreadsheet);
        writer.addData("110101_001.jpg", photo);
        writer.addData("photos/110101_002.jpg", photo);
        writer.addData("readme.txt", "照片");
        writer.commit();
    }
    copyFiles(fixtures / "photos", seeds / "exif", ".jpg");
    copyFiles(fixtures / "photos", seeds / "shrink", ".jpg");
    copyFiles(source / "data", seeds / "settings", ".ini");
    // Small archive limits, so the settings target starts from values close to its bounds.
    write(seeds / "settings" / "limits.ini",
          "[exchange]\nmaxArchiveBytes=1048576\nmaxEntryBytes=65536\nmaxArchiveEntries=10\nmaxArchivePhotos=5\n"
          "maxMemoryEntryBytes=4096\n[pic_upload]\nimageSizeLimit=1\n");
    copyFiles(source / "data", seeds / "csv", ".csv");
    copyFiles(source / "data" / "codes", seeds / "csv", ".csv");
    copyFiles(source / "data" / "regions", seeds / "csv", ".csv");
    copyFiles(source / "data" / "quality", seeds / "rules", ".csv");
    write(seeds / "outlines" / "two.geojson", smallOutlines(geo::outlinesFile(delivered)));

    // Inputs that once found a fault, kept with the tests that read them.
    const std::pair<const char*, const char*> findings[] = {
        {"exif", "photos"},      {"shrink", "photos"},  {"xlsx", "sheets"},       {"zip", "zip"},
        {"database", "exchange"}, {"spreadsheet", "exchange"}, {"settings", "shell"}, {"csv", "text"},
        {"rules", "quality"},     {"outlines", "geo"}};
    // Each area's fuzz fixtures go into the matching target's seed folder. An area with no such
    // folder leaves the target folder as it was.
    for (const auto& [target, area] : findings)
        copyFiles(fixtures / area / "fuzz", seeds / target);
}

} // namespace

int main(int argc, char** argv)
{
    // Exits with 2 on wrong usage and with 1 when making seeds throws, so a build step can tell
    // the two apart.
    if (argc != 3) {
        std::cerr << "usage: fuzz_seeds SOURCE_DIR SEEDS_DIR\n";
        return 2;
    }
    try {
        makeSeeds(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "fuzz_seeds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
