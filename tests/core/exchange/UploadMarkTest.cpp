// The mark an upload archive leaves: what the data was when it was made, so
// the checklist can tell whether anything changed since; it stays at home.
#include "ExchangeFixture.h"
#include "exchange/UploadArchive.h"
#include "exchange/UploadMark.h"
#include "zip/ZipReader.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace veltora;

namespace {

// Every kind of change a clerk makes moves the digest; undoing it, or only
// refreshing the derived sbbs, brings it back.
TEST(UploadMark, DigestFollowsEveryChangeOfTheSurveyRows)
{
    test::ExchangeFolder folder;
    test::addEnterprise(folder.db(), "91000001X", 2, 2);
    auto& db = folder.db();
    db.exec("UPDATE tz_youguan SET shjgr = 1500; UPDATE tz_qiye SET remark = ''");
    const std::string before = exchange::surveyDigest(db);
    EXPECT_EQ(before.size(), 64u);

    struct Case {
        const char* what;
        const char* change;
        const char* undo;
    };
    const Case cases[] = {
        {"a text edited", "UPDATE tz_qiye SET qymc = qymc || '改'", "UPDATE tz_qiye SET qymc = substr(qymc, 1, length(qymc) - 1)"},
        {"a number edited", "UPDATE tz_youguan SET shjgr = 1500.5", "UPDATE tz_youguan SET shjgr = 1500"},
        {"a value emptied", "UPDATE tz_qiye SET remark = NULL", "UPDATE tz_qiye SET remark = ''"},
        {"a row deleted", "DELETE FROM tz_huowei WHERE hwbh = '02' AND kdbm = '002'", ""},
        {"a row added", "INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh) VALUES ('91000001X', '001', '001', '001', '99')",
         "DELETE FROM tz_huowei WHERE hwbh = '99'"},
    };
    for (const auto& c : cases) {
        const std::string unchanged = exchange::surveyDigest(db);
        db.exec(c.change);
        EXPECT_NE(exchange::surveyDigest(db), unchanged) << c.what;
        if (*c.undo) {
            db.exec(c.undo);
            EXPECT_EQ(exchange::surveyDigest(db), unchanged) << c.what;
        }
    }
    const std::string now = exchange::surveyDigest(db);
    db.exec("UPDATE tz_kudian SET sbbs = 'stale'");
    EXPECT_EQ(exchange::surveyDigest(db), now);
}

// Each archive made in the enterprise edition replaces the mark; a refused
// archive leaves it; the copy that travels carries none.
TEST(UploadMark, AnArchiveMadeIsMarkedAndTheMarkStaysAtHome)
{
    test::ExchangeFolder folder(0, 0); // a database copy, whatever the count of cargo positions
    test::addEnterprise(folder.db(), "91000001X");
    EXPECT_FALSE(exchange::lastUploadMark(folder.db()));

    ASSERT_FALSE(exchange::makeUploadArchive(folder.run(), folder.db(), folder.dir() / "first.zip").failed());
    const auto first = exchange::lastUploadMark(folder.db());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->digest, exchange::surveyDigest(folder.db()));
    EXPECT_EQ(first->madeAt.size(), 19u);

    folder.db().exec("UPDATE tz_qiye SET qymc = '改名'");
    const auto second = folder.dir() / "second.zip";
    ASSERT_FALSE(exchange::makeUploadArchive(folder.run(), folder.db(), second).failed());
    EXPECT_EQ(exchange::lastUploadMark(folder.db())->digest, exchange::surveyDigest(folder.db()));
    EXPECT_NE(exchange::lastUploadMark(folder.db())->digest, first->digest);

    zip::ZipReader reader(second);
    const auto copy = folder.dir() / "copy.mdb";
    reader.extract(0, copy, 1ull << 30);
    auto sent = db::openForeignReadOnly(copy);
    EXPECT_FALSE(sent.prepare("SELECT 1 FROM sqlite_schema WHERE name = 'upload_mark'").step());

    // A summary office has no checklist: its archives leave no mark.
    test::ExchangeFolder office(1);
    test::addEnterprise(office.db(), "91000001X");
    ASSERT_FALSE(exchange::makeUploadArchive(office.run(), office.db(), office.dir() / "office.zip").failed());
    EXPECT_FALSE(exchange::lastUploadMark(office.db()));

    // The photo rule refuses a spreadsheet archive: the mark stays.
    test::ExchangeFolder spreadsheet;
    test::addEnterprise(spreadsheet.db(), "91000001X");
    exchange::recordUploadMark(spreadsheet.db(), {"2026-01-01 00:00:00", "earlier"});
    spreadsheet.db().exec("UPDATE tz_kudian SET remark = '', kdqmpath = ''");
    EXPECT_TRUE(exchange::makeUploadArchive(spreadsheet.run(), spreadsheet.db(), spreadsheet.dir() / "x.zip").failed());
    EXPECT_EQ(exchange::lastUploadMark(spreadsheet.db())->digest, "earlier");
}

} // namespace
