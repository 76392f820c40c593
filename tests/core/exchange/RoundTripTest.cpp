/*
 * Carries enterprises from an enterprise-edition folder to summary-edition folders through
 * makeUploadArchive and importUploadArchive, and compares the survey rows on both sides. Further
 * tests cover how chooseUploadEntry picks the archive's single entry from version, recordcount and
 * the number of positions. They also check that login accounts stay out of the database copy, and
 * that a copy whose header marks WAL still imports.
 */
#include "ExchangeFixture.h"
#include "db/Database.h"
#include "exchange/ArchiveImport.h"
#include "exchange/ArchiveUnpack.h"
#include "exchange/Messages.h"
#include "zip/ZipReader.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace veltora;

namespace {

bool replaceAll(const std::string&) { return true; }

struct Entry {
    const char* name;
    int recordcount;       // of the enterprise edition that makes the archive
    const char* extension; // of the one entry in the archive
};

} // namespace

// Enterprise edition → archive → summary edition, by database copy and by
// spreadsheet: the same rows arrive (dates, NULLs, Chinese texts, codes with
// leading zeros), sbbs is filled, a second import leaves one copy, and an
// enterprise the archive does not hold keeps its rows.
TEST(ExchangeRoundTrip, ArchiveCarriesTheEnterpriseToTheSummaryOffice)
{
    // recordcount 3 is below the sender's positions, so that archive holds a database copy; 3000
    // is above them, so the other archive holds a spreadsheet.
    for (const Entry& entry : {Entry{"database copy", 3, ".mdb"}, Entry{"spreadsheet", 3000, ".xlsx"}}) {
        SCOPED_TRACE(entry.name);
        test::ExchangeFolder enterprise(0, entry.recordcount);
        test::addEnterprise(enterprise.db(), "91000001X", 2, 3);
        test::addEnterprise(enterprise.db(), "91000002Y", 1, 1, "469001");
        const auto archive = enterprise.dir() / "out.zip";
        auto made = exchange::makeUploadArchive(enterprise.run(), enterprise.db(), archive);
        ASSERT_FALSE(made.failed()) << made.fullText();
        EXPECT_EQ(made.text, exchange::messages::kSaved);
        {
            zip::ZipReader reader(archive);
            ASSERT_EQ(reader.entries().size(), 1u);
            const auto& name = reader.entries()[0].name;
            // The entry name is a 14-character stamp plus the extension, e.g. '20240101120000.mdb'
            // with 18 characters.
            EXPECT_EQ(name.size(), 14 + std::string(entry.extension).size()) << name;
            EXPECT_EQ(fs::path(name).extension(), entry.extension);
        }
        const auto sent = test::surveyRows(enterprise.db());

        // Read in memory, and unpacked to disk as a file too large for memory is.
        for (const char* memory : {"", "[exchange]\nmaxMemoryEntryBytes=1\n"}) {
            SCOPED_TRACE(memory);
            test::ExchangeFolder office(1, 3000, memory);
            test::addEnterprise(office.db(), "91000001X", 3, 5); // an older state, replaced whole
            test::addEnterprise(office.db(), "93000009Z", 1, 2);
            const auto untouched = test::surveyRows(office.db(), {"93000009Z"});
            // The second round imports the same archive again. importAgain answering true lets it
            // through, and the rows must still equal a single copy of what was sent.
            for (int round = 1; round <= 2; ++round) {
                SCOPED_TRACE(round);
                exchange::ImportChoices again;
                again.importAgain = [](const std::string&, const std::string&) { return true; };
                auto result =
                    exchange::importUploadArchive(office.run(), office.db(), archive, replaceAll, {}, nullptr, again);
                ASSERT_FALSE(result.outcome.failed()) << result.outcome.fullText();
                EXPECT_EQ(result.outcome.text, exchange::messages::kImported);
                EXPECT_EQ(test::surveyRows(office.db(), {"91000001X", "91000002Y"}), sent);
                EXPECT_EQ(test::surveyRows(office.db(), {"93000009Z"}), untouched);
            }
            EXPECT_TRUE(fs::is_empty(office.dir() / "temp")) << "the work folder is removed";
            EXPECT_FALSE(exchange::compactDatabase(office.db()));

            test::TempDir work;
            // Unpacking again with the office's limits shows where the entry went: with the 1-byte
            // memory limit it is on disk, otherwise in memory.
            const auto unpacked = exchange::unpackArchive(
                archive, exchange::ArchiveLimits::from(office.run().settings), [&] { return work.path(); });
            ASSERT_EQ(unpacked.data.size(), 1u);
            EXPECT_EQ(unpacked.data[0].onDisk.empty(), *memory == '\0');
        }
    }
}

// In version 0, 3000 positions with recordcount 3000 still give a spreadsheet and 3001 give a
// database copy; zero positions also give a spreadsheet. In version 1, both 0 and 5 positions give
// a database copy.
TEST(ExchangeRoundTrip, UploadEntryFollowsEditionAndRecordcount)
{
    struct Case {
        int version;
        int recordcount;
        std::int64_t positions;
        exchange::UploadEntry expected;
    };
    using E = exchange::UploadEntry;
    for (const auto& c : {Case{0, 3000, 3000, E::Spreadsheet}, Case{0, 3000, 3001, E::Database},
                          Case{0, 3000, 0, E::Spreadsheet}, Case{2, 10, 10, E::Spreadsheet},
                          Case{1, 3000, 0, E::Database}, Case{1, 3000, 5, E::Database}}) {
        shell::Settings settings;
        settings.version = c.version;
        settings.recordcount = c.recordcount;
        EXPECT_EQ(exchange::chooseUploadEntry(settings, c.positions), c.expected)
            << "version " << c.version << ", positions " << c.positions;
    }
    // The boundary on a real folder: exactly recordcount positions still go as a spreadsheet.
    test::ExchangeFolder at(0, 4);
    test::addEnterprise(at.db(), "91000001X", 2, 2);
    ASSERT_FALSE(exchange::makeUploadArchive(at.run(), at.db(), at.dir() / "a.zip").failed());
    EXPECT_EQ(fs::path(zip::ZipReader(at.dir() / "a.zip").entries()[0].name).extension(), ".xlsx");
    // The same enterprise with recordcount 3, one below its positions, goes as a database copy.
    test::ExchangeFolder above(0, 3);
    test::addEnterprise(above.db(), "91000001X", 2, 2);
    ASSERT_FALSE(exchange::makeUploadArchive(above.run(), above.db(), above.dir() / "a.zip").failed());
    EXPECT_EQ(fs::path(zip::ZipReader(above.dir() / "a.zip").entries()[0].name).extension(), ".mdb");
}

TEST(ExchangeRoundTrip, DatabaseCopyLeavesLoginAccountsAtHome)
{
    test::ExchangeFolder office(1);
    // The version-1 office makes a database copy, as chooseUploadEntry gives for version 1; this
    // account row must not travel in it.
    office.db().exec("INSERT INTO userinfo (f2, passwd, hzjb) VALUES ('admin', 'secret-hash', '国家汇总')");
    const auto archive = office.dir() / "up.zip";
    ASSERT_FALSE(exchange::makeUploadArchive(office.run(), office.db(), archive).failed());
    zip::ZipReader reader(archive);
    // Reads entry 0 whole, allowing up to 1 << 30 bytes.
    auto bytes = reader.read(0, 1u << 30);
    EXPECT_EQ(bytes.find("secret-hash"), std::string::npos);
    auto count = office.db().prepare("SELECT COUNT(*) FROM userinfo");
    count.step();
    EXPECT_EQ(count.integer(0), 1) << "the working database keeps its accounts";
}

// An enterprise whose database was in WAL mode sends a copy marked so: the
// copy is read all the same, and the mark is not taken for damage.
TEST(ExchangeRoundTrip, DatabaseCopyMarkedForWalLands)
{
    test::ExchangeFolder sender;
    test::addEnterprise(sender.db(), "91000001X", 2, 3);
    const auto copy = sender.dir() / "copy.mdb";
    sender.db().backupTo(copy);
    // Sets WAL on the copy only, not on the sender's database. No -wal file is left beside the
    // copy, so the archive carries only the marked main file.
    db::Database(copy).exec("PRAGMA journal_mode=WAL");
    const auto bytes = test::bytesOf(copy);
    ASSERT_EQ(bytes.substr(18, 2), "\x02\x02") << "the header says WAL";
    ASSERT_FALSE(fs::exists(copy.string() + "-wal"));

    test::ExchangeFolder office(1);
    const auto archive = office.dir() / "wal.zip";
    test::writeZip(archive, {{"20240101120000.mdb", bytes}});
    const auto result = exchange::importUploadArchive(office.run(), office.db(), archive, replaceAll);
    ASSERT_FALSE(result.outcome.failed()) << result.outcome.fullText();
    ASSERT_EQ(result.account.enterprises.size(), 1u);
    EXPECT_EQ(result.account.enterprises[0].code, "91000001X");
    // Row counts are compared, since the sender's folder holds the one enterprise the office now
    // has.
    EXPECT_EQ(test::surveyRows(office.db()).size(), test::surveyRows(sender.db()).size());
}
