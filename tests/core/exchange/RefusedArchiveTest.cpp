/*
 * Feeds the importer hostile, broken, oversized and empty upload archives and checks that each is
 * refused with a fixed message and a detail. The office's database, folders and temp/ must stay as
 * they were, and no file may be written at paths outside the program folder. The helpers produce
 * entry bytes from a sender database changed by SQL, either as a database copy or as an upload
 * spreadsheet, and can first rebuild a table without its constraints. The last test shows that
 * files breaking the photo rules inside an otherwise good archive are skipped one by one, each
 * named in the outcome detail and the run account, while the data lands.
 */
#include "ExchangeFixture.h"
#include "db/Database.h"
#include "exchange/ArchiveImport.h"
#include "exchange/Messages.h"
#include "exchange/RunAccount.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace fs = std::filesystem;
using namespace veltora;
using Entries = std::vector<std::pair<std::string, std::string>>;

namespace {

// Answers yes to every overwrite question, so no refusal below can come from a declined
// replacement.
bool replaceAll(const std::string&) { return true; }

// The bytes of an upload archive's database copy, or spreadsheet, of one
// enterprise after `edit` ran on the sender's database.
std::string databaseBytes(const std::string& edit) { return test::databaseCopyBytes({"91000001X"}, edit); }

std::string spreadsheetBytes(const std::string& edit) { return test::uploadSpreadsheetBytes("91000001X", edit); }

// Rebuilds a table without its constraints, so a hostile sender can store
// what our schema would refuse.
std::string unconstrained(const std::string& table)
{
    // CREATE TABLE ... AS SELECT copies the columns and rows but no key, NOT NULL or other
    // constraint; the trailing '; ' lets the caller append the UPDATE that stores the refused
    // value.
    return "CREATE TABLE loose AS SELECT * FROM " + table + "; DROP TABLE " + table + "; ALTER TABLE loose RENAME TO " +
           table + "; ";
}

} // namespace

// Hostile or broken archives are refused with the message and leave the
// database, the photo folders and temp/ exactly as they were; a good photo
// in the same archive is not filed either.
TEST(RefusedArchive, LeavesDatabaseAndFoldersUnchanged)
{
    const std::string photo = test::smallJpeg();
    const std::string goodDb = databaseBytes("");
    std::string truncated, twice;
    {
        test::TempDir dir;
        // Halving the bytes cuts off the zip's central directory, which sits at the end of the
        // file.
        test::writeZip(dir.path() / "t.zip", {{"20240101120000.mdb", goodDb}, {"110101_a.jpg", photo}});
        truncated = test::bytesOf(dir.path() / "t.zip");
        truncated.resize(truncated.size() / 2);
        // libzip refuses to write two entries of one name: rename the second in the bytes.
        test::writeZip(dir.path() / "d.zip", {{"110101_a.jpg", photo}, {"110101_b.jpg", photo}});
        twice = test::bytesOf(dir.path() / "d.zip");
        // Index 7 is the 'b' after '110101_', so each occurrence, in the local header and in the
        // central directory alike, becomes '110101_a.jpg'. Searching again from the start is
        // enough because a replaced name no longer matches.
        for (auto at = twice.find("110101_b.jpg"); at != std::string::npos; at = twice.find("110101_b.jpg"))
            twice[at + 7] = 'a';
    }
    struct Case {
        const char* name;
        Entries entries;          // written as a zip, unless raw is set
        std::string raw;          // the archive file's bytes
        const char* message;
        // Settings text for the office folder, lowering one limit for the case that needs it.
        std::string ini = {};
    };
    // Faults of naming, structure or limits answer kImportFailed; a readable archive whose data
    // entry is bad answers kMergeFailed. Worked limits: three entries exceed 2, 5000 bytes exceed
    // 4096, and two entries of 3000 bytes exceed 5000 together although neither does alone. The
    // long texts come from hex(zeroblob(n)), which is 2n zeros, so replacing each '00' repeats the
    // character n times: 128 copies of '省', three UTF-8 bytes each, make 384 bytes, over 255.
    const std::vector<Case> cases = {
        {"parent folder", {{"../110101_a.jpg", photo}, {"x.mdb", goodDb}}, {}, exchange::messages::kImportFailed},
        {"nested parent folder", {{"a/../../b.jpg", photo}}, {}, exchange::messages::kImportFailed},
        {"absolute path", {{"/tmp/110101_a.jpg", photo}}, {}, exchange::messages::kImportFailed},
        {"drive letter", {{"C:/110101_a.jpg", photo}}, {}, exchange::messages::kImportFailed},
        {"backslashes", {{"..\\110101_a.jpg", photo}}, {}, exchange::messages::kImportFailed},
        {"the same name twice", {}, twice, exchange::messages::kImportFailed},
        {"truncated zip", {}, truncated, exchange::messages::kImportFailed},
        {"not a zip", {}, "PK\x03\x04 garbage", exchange::messages::kImportFailed},
        {"too many entries", {{"1.jpg", "a"}, {"2.jpg", "b"}, {"3.jpg", "c"}}, {}, exchange::messages::kImportFailed,
         "[exchange]\nmaxArchiveEntries=2\n"},
        {"entry too large", {{"110101_a.jpg", std::string(5000, 'x')}}, {}, exchange::messages::kImportFailed,
         "[exchange]\nmaxEntryBytes=4096\n"},
        {"archive too large", {{"1.jpg", std::string(3000, 'x')}, {"2.jpg", std::string(3000, 'x')}}, {},
         exchange::messages::kImportFailed, "[exchange]\nmaxArchiveBytes=5000\n"},
        {"database missing a column",
         {{"20240101120000.mdb", databaseBytes("ALTER TABLE tz_kudian DROP COLUMN kdysbm")}, {"110101_a.jpg", photo}},
         {}, exchange::messages::kMergeFailed},
        {"database missing a table", {{"x.mdb", databaseBytes("DROP TABLE tz_youguan")}}, {}, exchange::messages::kMergeFailed},
        {"table replaced by a view",
         {{"x.mdb", databaseBytes("ALTER TABLE tz_aojian RENAME TO a2; CREATE VIEW tz_aojian AS SELECT * FROM a2")}},
         {}, exchange::messages::kMergeFailed},
        {"not SQLite", {{"x.mdb", "Standard Jet DB, but not really"}, {"110101_a.jpg", photo}}, {},
         exchange::messages::kMergeFailed},
        {"spreadsheet row without its key",
         {{"20240101120000.xlsx", spreadsheetBytes("UPDATE tz_huowei SET hwbh = '' WHERE hwbh = '02'")},
          {"110101_a.jpg", photo}},
         {}, exchange::messages::kMergeFailed},
        {"depot without an enterprise code",
         {{"x.mdb", databaseBytes(unconstrained("tz_kudian") + "UPDATE tz_kudian SET qyzzjgdm = NULL")}}, {},
         exchange::messages::kMergeFailed},
        {"enterprise without a code",
         {{"x.mdb", databaseBytes(unconstrained("tz_qiye") + "UPDATE tz_qiye SET qyzzjgdm = NULL")}}, {},
         exchange::messages::kMergeFailed},
        {"warehouse of an enterprise the archive lacks",
         {{"x.mdb", databaseBytes("UPDATE tz_cangfang SET qyzzjgdm = '91000009X'")}}, {}, exchange::messages::kMergeFailed},
        {"enterprise name over its entry length",
         {{"x.mdb", databaseBytes("UPDATE tz_qiye SET qymc = replace(hex(zeroblob(128)), '00', 'x')")}}, {},
         exchange::messages::kMergeFailed},
        {"open text column over 255 bytes",
         {{"x.mdb", databaseBytes("UPDATE tz_kudian SET sheng = replace(hex(zeroblob(128)), '00', '省')")}}, {},
         exchange::messages::kMergeFailed},
        {"NUL inside a text",
         {{"x.mdb", databaseBytes("UPDATE tz_qiye SET lxdh = CAST(X'3100320033' AS TEXT)")}}, {},
         exchange::messages::kMergeFailed},
        {"spreadsheet whole number in hexadecimal",
         {{"1.xlsx", spreadsheetBytes("UPDATE tz_qiye SET zdmj = '0x1A'")}}, {}, exchange::messages::kMergeFailed},
        {"spreadsheet number inf", {{"1.xlsx", spreadsheetBytes("UPDATE tz_qiye SET zdmj = 'inf'")}}, {},
         exchange::messages::kMergeFailed},
        {"spreadsheet number nan", {{"1.xlsx", spreadsheetBytes("UPDATE tz_qiye SET zdmj = 'nan'")}}, {},
         exchange::messages::kMergeFailed},
        {"spreadsheet number too large", {{"1.xlsx", spreadsheetBytes("UPDATE tz_qiye SET zdmj = '1e999'")}}, {},
         exchange::messages::kMergeFailed},
        {"spreadsheet depot of an enterprise the sheet lacks",
         {{"1.xlsx", spreadsheetBytes("UPDATE tz_kudian SET qyzzjgdm = '91000009X'")}}, {},
         exchange::messages::kMergeFailed},
        {"spreadsheet enterprise name over its entry length",
         {{"1.xlsx", spreadsheetBytes("UPDATE tz_qiye SET qymc = replace(hex(zeroblob(64)), '00', '粮')")}}, {},
         exchange::messages::kMergeFailed},
        {"more photos than allowed", {{"110101_a.jpg", photo}, {"110101_b.jpg", photo}, {"110101_c.jpg", photo}}, {},
         exchange::messages::kImportFailed, "[exchange]\nmaxArchivePhotos=2\n"},
        {"good database then a broken spreadsheet",
         {{"1.mdb", goodDb}, {"2.xlsx", "not a workbook"}}, {}, exchange::messages::kMergeFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The office already holds the enterprise under the name 原有企业, so a refused merge that
        // still wrote something would change the state compared below.
        test::ExchangeFolder office(1, 3000, c.ini);
        test::addEnterprise(office.db(), "91000001X", 2, 3);
        office.db().exec("UPDATE tz_qiye SET qymc = '原有企业'");
        // The archive sits beside the office folder, not inside it, so writing it does not alter
        // the folder state taken before the import.
        const auto archive = office.dir() / ".." / (office.dir().filename().string() + "-in.zip");
        if (c.raw.empty())
            test::writeZip(archive, c.entries);
        else
            std::ofstream(archive, std::ios::binary) << c.raw;
        // Paths outside the program folder that a hostile name could reach.
        const std::vector<fs::path> outside = {office.dir().parent_path() / "110101_a.jpg", "/tmp/110101_a.jpg"};
        // Joins the size and write time of each outside path, or '-' when the path is absent, so
        // creating or rewriting either file shows as a different string.
        auto outsideState = [&] {
            std::string state;
            for (const auto& p : outside)
                state += fs::exists(p) ? std::to_string(fs::file_size(p)) + "@" +
                                             std::to_string(fs::last_write_time(p).time_since_epoch().count())
                                       : "-";
            return state;
        };
        const auto before = test::folderState(office);
        const auto outsideBefore = outsideState();
        auto result = exchange::importUploadArchive(office.run(), office.db(), archive, replaceAll);
        fs::remove(archive);
        EXPECT_TRUE(result.outcome.failed());
        EXPECT_EQ(result.outcome.text, c.message) << result.outcome.fullText();
        // Each refusal must carry a detail besides its fixed message.
        EXPECT_FALSE(result.outcome.detail.empty());
        EXPECT_EQ(test::folderState(office), before);
        EXPECT_EQ(outsideState(), outsideBefore);
    }
}

// An archive that brings nothing is not imported: it says so and counts as refused.
TEST(RefusedArchive, ArchiveWithoutDataSaysSo)
{
    test::ExchangeFolder office(1);
    const auto archive = office.dir() / "temp" / "nothing.zip";
    // The only entry sits inside a folder, and data entries count only at the archive's top level,
    // so nothing is found and the import fails.
    test::writeZip(archive, {{"folder/20240101.mdb", "ignored: not at the top"}});
    const auto result = exchange::importUploadArchive(office.run(), office.db(), archive, replaceAll);
    EXPECT_TRUE(result.outcome.failed());
    EXPECT_EQ(result.outcome.text, exchange::messages::kNothingFound);
}

// Files that break the photo rules are skipped, each named in the outcome
// and in the account; the data and the good photos land. A photo must be a
// JPEG whose header the codec reads, not merely start like one.
TEST(ArchivePhotos, WhatIsNotAPhotoIsSkippedWithALine)
{
    const std::string jpeg = test::smallJpeg();
    struct Case {
        const char* name;
        std::string bytes;
        bool filed;
    };
    // 110101_trailing.jpg is still filed despite bytes after its end. Three or six header bytes,
    // the first 120 bytes of a real JPEG, a GIF signature and a text file are not filed.
    // 110101_big.jpg adds 1 << 20 = 1048576 bytes, putting it over the imageSizeLimit of 1 that
    // the folder's settings set.
    const std::vector<Case> cases = {
        {"110101_good.jpg", jpeg, true},
        {"110101_trailing.jpg", test::smallJpeg(" and bytes after its end"), true},
        {"110101_three.jpg", "\xFF\xD8\xFF", false},
        {"110101_six.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10", 6), false},
        {"110101_cut_header.jpg", jpeg.substr(0, 120), false},
        {"110101_big.jpg", jpeg + std::string(1 << 20, 'x'), false},
        {"110101_fake.jpg", "GIF89a", false},
        {"readme.txt", "x", false},
    };
    test::ExchangeFolder office(1, 3000, "[pic_upload]\nimageSizeLimit=1\n");
    const auto archive = office.dir() / "in.zip";
    Entries entries = {{"20240101120000.mdb", databaseBytes("")}};
    for (const auto& c : cases)
        entries.emplace_back(c.name, c.bytes);
    test::writeZip(archive, entries);
    // importArchives returns one result per archive; its run also feeds runAccount, whose first
    // line's reason must name each skipped file.
    const auto run = exchange::importArchives(office.run(), office.db(), {archive}, exchange::ArchiveKind::Upload,
                                              replaceAll);
    ASSERT_EQ(run.results.size(), 1u);
    const auto& result = run.results.front();
    ASSERT_FALSE(result.outcome.failed()) << result.outcome.fullText();
    EXPECT_EQ(result.outcome.text, exchange::messages::kImported);
    const auto account = exchange::runAccount({archive}, run);
    ASSERT_FALSE(account.lines.empty());
    std::set<std::string> filed;
    // Only names are collected, since filed photos sit in county folders under upload/.
    for (const auto& entry : fs::recursive_directory_iterator(office.dir() / "upload"))
        if (entry.is_regular_file())
            filed.insert(entry.path().filename().string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(filed.count(c.name), c.filed ? 1u : 0u);
        // find gives npos exactly for the filed names, so comparing with c.filed asserts that each
        // skipped file, and only those, is named.
        EXPECT_EQ(result.outcome.detail.find(c.name) == std::string::npos, c.filed) << result.outcome.detail;
        EXPECT_EQ(account.lines.front().reason.find(c.name) == std::string::npos, c.filed) << account.lines.front().reason;
    }
    EXPECT_TRUE(fs::is_empty(office.dir() / "temp"));
    // The database entry landed despite the skipped files.
    EXPECT_EQ(test::surveyRows(office.db()).empty(), false);
}
