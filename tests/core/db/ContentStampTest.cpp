// The stamp report windows keep their tables by: it stays while nothing is
// written and changes after a commit here or by another connection (an import
// runs on a connection of its own), and for another database file.
#include "db/ContentStamp.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace veltora;

TEST(ContentStamp, ChangesWithEveryCommitOfAnyConnection)
{
    test::TestFolder folder;
    db::Database& db = folder.db();
    const db::ContentStamp first = db::contentStamp(db);
    db.prepare("SELECT count(*) FROM tz_qiye").step();
    EXPECT_EQ(db::contentStamp(db), first);

    db.exec("INSERT INTO tz_qiye (qyzzjgdm) VALUES ('000000001')");
    const db::ContentStamp afterOwnWrite = db::contentStamp(db);
    EXPECT_NE(afterOwnWrite, first);

    {
        db::Database other(folder.databaseFile());
        other.exec("UPDATE tz_qiye SET qymc = '甲'");
    }
    EXPECT_NE(db::contentStamp(db), afterOwnWrite);

    test::TestFolder another;
    EXPECT_NE(db::contentStamp(another.db()), db::contentStamp(db));
}

TEST(Schema, MissingIndexesAreAddedOnce)
{
    test::TestFolder folder;
    db::Database& db = folder.db();
    auto listIndex = [&] {
        auto s = db.prepare("SELECT count(*) FROM sqlite_master WHERE name = 'tz_qiye_region_key'");
        s.step();
        return s.integer(0);
    };
    db.exec("DROP INDEX tz_qiye_region_key");
    ASSERT_EQ(listIndex(), 0);
    db::addMissingIndexes(db);
    EXPECT_EQ(listIndex(), 1);
    db::addMissingIndexes(db);
    EXPECT_EQ(listIndex(), 1);
}
