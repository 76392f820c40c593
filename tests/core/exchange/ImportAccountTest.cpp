// The account of an import (what happened to each enterprise an archive
// carries), the dry run that gives it without changing anything, and the
// history that keeps an archive from landing twice unasked.
#include "ExchangeFixture.h"
#include "exchange/ArchiveImport.h"
#include "exchange/ImportHistory.h"
#include "exchange/Messages.h"
#include "zip/ZipReader.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace veltora;

namespace {

// An upload archive of 91000001X and 91000002Y: a database copy or a
// spreadsheet, as the folder's recordcount decides.
fs::path makeArchive(test::ExchangeFolder& enterprise)
{
    test::addEnterprise(enterprise.db(), "91000001X", 1, 2);
    test::addEnterprise(enterprise.db(), "91000002Y", 1, 1, "469001");
    const auto archive = enterprise.dir() / "out.zip";
    EXPECT_FALSE(exchange::makeUploadArchive(enterprise.run(), enterprise.db(), archive).failed());
    return archive;
}

std::vector<std::string> actions(const exchange::ImportResult& result)
{
    std::vector<std::string> lines;
    for (const auto& e : result.account.enterprises)
        lines.push_back(e.code + " " + exchange::actionText(e.action) + (e.storedIsNewer ? " 库中较新" : ""));
    return lines;
}

} // namespace

// Each enterprise is new, replaces a stored one (flagged when the stored one
// was changed later) or, when the user says so for a spreadsheet, is kept.
TEST(ImportAccount, SaysWhatHappenedToEachEnterprise)
{
    struct Case {
        const char* name;
        int recordcount; // 3: database copy, 3000: spreadsheet
        bool replace;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"database copy", 3, true, {"91000001X 替换 库中较新", "91000002Y 新增"}},
        {"spreadsheet, replace", 3000, true, {"91000001X 替换 库中较新", "91000002Y 新增"}},
        {"spreadsheet, keep", 3000, false, {"91000001X 保留 库中较新", "91000002Y 新增"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ExchangeFolder enterprise(0, c.recordcount);
        const auto archive = makeArchive(enterprise);
        test::ExchangeFolder office(1);
        test::addEnterprise(office.db(), "91000001X", 2, 2);
        office.db().exec("UPDATE tz_qiye SET xgsj = '2025-01-01 00:00:00'");
        const auto result = exchange::importUploadArchive(office.run(), office.db(), archive,
                                                          [&](const std::string&) { return c.replace; });
        ASSERT_FALSE(result.outcome.failed()) << result.outcome.fullText();
        EXPECT_EQ(actions(result), c.expected);
        EXPECT_EQ(result.account.rows.at("tz_huowei"), 3) << "a kept enterprise's other rows are still updated";
    }
}

// A dry run runs every check and merge and rolls back: the database file is
// byte for byte as before, nothing is filed, and its account is the one the
// real run then gives; a refused archive names its enterprises as refused.
TEST(ImportAccount, DryRunChangesNothingAndForetellsTheRealRun)
{
    test::ExchangeFolder enterprise(0, 3);
    const auto archive = makeArchive(enterprise);
    test::writeZip(enterprise.dir() / "with-photo.zip",
                   {{"x.mdb", test::bytesOf(enterprise.databaseFile())}, {"110101_a.jpg", test::smallJpeg()}});
    test::ExchangeFolder office(1);
    test::addEnterprise(office.db(), "91000001X", 2, 2);
    office.closeDb();
    const auto before = test::bytesOf(office.databaseFile());

    exchange::ImportChoices dryRun;
    dryRun.dryRun = true;
    auto replaceAll = [](const std::string&) { return true; };
    const auto preview = exchange::importUploadArchive(office.run(), office.db(), enterprise.dir() / "with-photo.zip",
                                                       replaceAll, {}, nullptr, dryRun);
    ASSERT_FALSE(preview.outcome.failed()) << preview.outcome.fullText();
    EXPECT_EQ(preview.outcome.text, exchange::messages::kPreviewed);
    EXPECT_EQ(preview.account.photos, 1);
    office.closeDb();
    EXPECT_TRUE(test::bytesOf(office.databaseFile()) == before) << "the database file changed";
    EXPECT_FALSE(fs::exists(office.dir() / "upload/images/北京市/市辖区/东城区/110101_a.jpg"));

    const auto real = exchange::importUploadArchive(office.run(), office.db(), enterprise.dir() / "with-photo.zip",
                                                    replaceAll);
    ASSERT_FALSE(real.outcome.failed());
    EXPECT_EQ(actions(real), actions(preview));
    EXPECT_EQ(real.account.rows, preview.account.rows);

    test::writeZip(enterprise.dir() / "orphan.zip", {{"x.mdb", [&] {
                                                          enterprise.db().exec("UPDATE tz_kudian SET qyzzjgdm = '99999999X' WHERE qyzzjgdm = '91000002Y'");
                                                          enterprise.closeDb();
                                                          return test::bytesOf(enterprise.databaseFile());
                                                      }()}});
    const auto refused = exchange::importUploadArchive(office.run(), office.db(), enterprise.dir() / "orphan.zip",
                                                       replaceAll, {}, nullptr, dryRun);
    EXPECT_TRUE(refused.outcome.failed());
    EXPECT_EQ(actions(refused), (std::vector<std::string>{"91000001X 拒绝", "91000002Y 拒绝"}));
}

// An archive of the same bytes is not imported again unasked; asked, it is.
// The history stays at home: the office's own upload archive lacks it.
TEST(ImportHistory, SameArchiveIsSkippedUnlessTheUserSaysAgain)
{
    test::ExchangeFolder enterprise(0, 3);
    const auto archive = makeArchive(enterprise);
    test::ExchangeFolder office(1);
    auto replaceAll = [](const std::string&) { return true; };
    ASSERT_FALSE(exchange::importUploadArchive(office.run(), office.db(), archive, replaceAll).outcome.failed());

    const auto skipped = exchange::importUploadArchive(office.run(), office.db(), archive, replaceAll);
    EXPECT_TRUE(skipped.skipped);
    EXPECT_EQ(skipped.outcome.text, exchange::messages::kImportedBefore);
    EXPECT_FALSE(skipped.dataStored());

    std::vector<std::string> asked;
    exchange::ImportChoices again;
    again.importAgain = [&](const std::string& name, const std::string&) {
        asked.push_back(name);
        return true;
    };
    const auto second = exchange::importUploadArchive(office.run(), office.db(), archive, replaceAll, {}, nullptr, again);
    EXPECT_TRUE(second.dataStored());
    EXPECT_EQ(asked, std::vector<std::string>{"out.zip"});

    const auto history = exchange::importHistory(office.db());
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].fileName, "out.zip");
    EXPECT_EQ(history[0].hash, exchange::archiveHash(archive));
    EXPECT_EQ(history[0].enterprises, "91000001X,91000002Y");

    const auto sent = office.dir() / "up.zip";
    ASSERT_FALSE(exchange::makeUploadArchive(office.run(), office.db(), sent).failed());
    zip::ZipReader reader(sent);
    const auto copy = office.dir() / "copy.mdb";
    reader.extract(0, copy, 1ull << 30);
    auto db = db::openForeignReadOnly(copy);
    EXPECT_FALSE(db.prepare("SELECT 1 FROM sqlite_schema WHERE name = 'import_history'").step());
}

TEST(ImportAccount, CsvHasOneLinePerArchiveAndEnterprise)
{
    test::TempDir dir;
    const auto file = dir.path() / "account.csv";
    exchange::writeAccountCsv(file, {{"a.zip", {"91000001X", "一号, \"库\"", "110101", exchange::EnterpriseAction::Refused},
                                      "缺少表"},
                                     {"b.zip", {"91000002Y", "二号", "469001", exchange::EnterpriseAction::Added}, ""}});
    EXPECT_EQ(test::bytesOf(file), "\xEF\xBB\xBF"
                                    "文件,企业代码,企业名称,动作,原因\r\n"
                                    "a.zip,91000001X,\"一号, \"\"库\"\"\",拒绝,缺少表\r\n"
                                    "b.zip,91000002Y,二号,新增,\r\n");
}

// Compaction runs only when it frees at least a tenth of the file.
TEST(Compaction, OnlyWhenItFreesATenth)
{
    test::ExchangeFolder office(1);
    for (int i = 0; i < 40; ++i)
        test::addEnterprise(office.db(), "9100" + std::to_string(1000 + i) + "X", 2, 5);
    EXPECT_FALSE(exchange::compactionWorthwhile(office.db()));
    office.db().exec("DELETE FROM tz_huowei; DELETE FROM tz_cangfang; DELETE FROM tz_kudian");
    EXPECT_TRUE(exchange::compactionWorthwhile(office.db()));
    EXPECT_FALSE(exchange::compactDatabase(office.db()));
    EXPECT_FALSE(exchange::compactionWorthwhile(office.db()));
}
