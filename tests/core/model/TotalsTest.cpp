/*
 * Tests the functions that roll child rows up into depot (tz_kudian) and enterprise (tz_qiye)
 * totals, and refreshSbbs, which writes a concatenated key column. It also tests the sample survey
 * generator for consistency and repeatability. Fixture gives each test a fresh database holding
 * two enterprises whose codes share a prefix. value() runs a query and reads its first column as
 * an optional integer. In these tests depot recomputes run before enterprise recomputes.
 */
#include "model/Sbbs.h"
#include "model/SampleSurvey.h"
#include "model/Totals.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace veltora;

namespace {

// gtest builds a new Fixture for each TEST_F, so every test starts from its own folder and
// database.
struct Fixture : ::testing::Test {
    test::TestFolder folder;
    // The reference is bound from folder during construction, which works only because folder is
    // declared first and so is built first.
    db::Database& db = folder.db();

    void SetUp() override
    {
        // Two enterprises whose codes share a prefix, to prove children are kept apart.
        db.exec(R"sql(
            INSERT INTO tz_qiye (qyzzjgdm, qymc) VALUES ('12345678X', 'A'), ('12345678', 'B');
            INSERT INTO tz_kudian (qyzzjgdm, kdbm, kqh, zdmj, synx) VALUES
              ('12345678X', '001', 1, 100, 3), ('12345678X', '002', 1, 50, 9), ('12345678', '001', 1, 7, 1);
            INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, shjcr, jsjcw, qtjs) VALUES
              ('12345678X', '001', '001', 1000, 1, 1), ('12345678X', '001', '002', 500, 1, 0),
              ('12345678X', '002', '001', 200, 0, 0), ('12345678', '001', '001', 9, 1, 1);
            INSERT INTO tz_youguan (qyzzjgdm, kdbm, ygbm, shjgr) VALUES ('12345678X', '001', '001', 300);
        )sql");
    }

    // EXPECT_TRUE flags a query that returns no row. optInteger gives nullopt for a NULL column.
    std::optional<std::int64_t> value(const std::string& sql)
    {
        auto s = db.prepare(sql);
        EXPECT_TRUE(s.step());
        return s.optInteger(0);
    }
};

} // namespace

TEST_F(Fixture, DepotAndEnterpriseTotalsFollowTheirChildren)
{
    model::recomputeDepotFromWarehouses(db, "12345678X", "001");
    model::recomputeDepotFromTanks(db, "12345678X", "001");
    model::recomputeDepotFromWarehouses(db, "12345678X", "002");
    model::recomputeDepotFromTanks(db, "12345678X", "002");
    // 1000 + 500 = 1500 across depot 001's two warehouses.
    EXPECT_EQ(value("SELECT cfzcr FROM tz_kudian WHERE qyzzjgdm='12345678X' AND kdbm='001'"), 1500);
    // jsjcw 1 + 1 = 2, and the next check expects qt to come out as 1 from qtjs 1 and 0.
    EXPECT_EQ(value("SELECT jsjcw FROM tz_kudian WHERE qyzzjgdm='12345678X' AND kdbm='001'"), 2);
    EXPECT_EQ(value("SELECT qt FROM tz_kudian WHERE qyzzjgdm='12345678X' AND kdbm='001'"), 1);
    // Only the single tank of 300 belongs to depot 001.
    EXPECT_EQ(value("SELECT ygzcr FROM tz_kudian WHERE qyzzjgdm='12345678X' AND kdbm='001'"), 300);
    // No tanks: NULL, not 0.
    EXPECT_EQ(value("SELECT ygzcr FROM tz_kudian WHERE qyzzjgdm='12345678X' AND kdbm='002'"), std::nullopt);

    model::recomputeEnterpriseFromWarehouses(db, "12345678X");
    model::recomputeEnterpriseFromTanks(db, "12345678X");
    // 1000 + 500 + 200 = 1700 across both depots' warehouses.
    EXPECT_EQ(value("SELECT cfzcr FROM tz_qiye WHERE qyzzjgdm='12345678X'"), 1700);
    EXPECT_EQ(value("SELECT ygzcr FROM tz_qiye WHERE qyzzjgdm='12345678X'"), 300);

    model::recomputeEnterpriseFromDepots(db, "12345678X");
    // The two depots give kqh 2 and zdmj 100 + 50 = 150. synx is 9, the larger of 3 and 9, not
    // their sum of 12.
    EXPECT_EQ(value("SELECT kqh FROM tz_qiye WHERE qyzzjgdm='12345678X'"), 2);
    EXPECT_EQ(value("SELECT zdmj FROM tz_qiye WHERE qyzzjgdm='12345678X'"), 150);
    EXPECT_EQ(value("SELECT synx FROM tz_qiye WHERE qyzzjgdm='12345678X'"), 9);
    // The depot roll-up leaves the warehouse total of 1700 as it was.
    EXPECT_EQ(value("SELECT cfzcr FROM tz_qiye WHERE qyzzjgdm='12345678X'"), 1700);
    // The prefix-sharing enterprise is untouched.
    EXPECT_EQ(value("SELECT cfzcr FROM tz_qiye WHERE qyzzjgdm='12345678'"), std::nullopt);
}

TEST_F(Fixture, TotalsBecomeNullWhenTheLastChildIsGone)
{
    // Removes every depot and warehouse of 12345678X and empties tz_youguan entirely, leaving the
    // enterprise without children.
    db.exec("DELETE FROM tz_cangfang WHERE qyzzjgdm='12345678X'; DELETE FROM tz_youguan;"
            "DELETE FROM tz_kudian WHERE qyzzjgdm='12345678X'");
    model::recomputeDepotFromWarehouses(db, "12345678X", "001");
    model::recomputeEnterpriseFromWarehouses(db, "12345678X");
    model::recomputeEnterpriseFromTanks(db, "12345678X");
    model::recomputeEnterpriseFromDepots(db, "12345678X");
    // Every rolled-up column must become NULL rather than 0 once no child remains.
    for (const char* c : {"cfzcr", "ygzcr", "kqh", "synx", "zdmj", "jsjcw"})
        EXPECT_EQ(value(std::string("SELECT ") + c + " FROM tz_qiye WHERE qyzzjgdm='12345678X'"), std::nullopt)
            << c;
}

TEST_F(Fixture, SbbsJoinsTheKeyAndLeavesTanksAlone)
{
    db.exec("INSERT INTO tz_aojian (qyzzjgdm, kdbm, cfbm, ajbh) VALUES ('12345678X', '001', '001', '001');"
            "INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh) VALUES ('12345678X', '001', '001', '001', '01');");
    // refreshSbbs runs over the whole database, not one enterprise.
    model::refreshSbbs(db);
    struct Case {
        std::string table;
        std::int64_t length;
    };
    // The 9-character enterprise code gains a 3-character code at each level and 2 characters for
    // hwbh: 9, 12, 15, 18, 20.
    for (const auto& c : std::vector<Case>{{"tz_qiye", 9}, {"tz_kudian", 12}, {"tz_cangfang", 15},
                                           {"tz_aojian", 18}, {"tz_huowei", 20}})
        EXPECT_EQ(value("SELECT length(sbbs) FROM " + c.table + " WHERE qyzzjgdm='12345678X' LIMIT 1"), c.length)
            << c.table;
    EXPECT_EQ(value("SELECT COUNT(*) FROM pragma_table_info('tz_youguan') WHERE name = 'sbbs'"), 0);
    auto s = db.prepare("SELECT sbbs FROM tz_huowei");
    ASSERT_TRUE(s.step());
    // The key is 12345678X + 001 + 001 + 001 + 01.
    EXPECT_EQ(s.text(0), "12345678X00100100101");
}

TEST(SampleSurvey, SmallSampleIsConsistentAndDeterministic)
{
    // The digest joins the row count, both sums and the length of the joined names, and compares
    // the length rather than the names themselves.
    auto digest = [](db::Database& db) {
        auto s = db.prepare("SELECT COUNT(*), SUM(cfzcr), SUM(ygzcr), group_concat(qymc) FROM tz_qiye");
        s.step();
        return s.text(0) + "/" + s.text(1) + "/" + s.text(2) + "/" + std::to_string(s.text(3).size());
    };
    test::TestFolder a, b;
    // Scale Small with seed 7 yields 300 enterprises, and two runs with the same seed must give
    // equal digests.
    auto counts = model::generateSampleSurvey(a.db(), model::SampleScale::Small, 7);
    model::generateSampleSurvey(b.db(), model::SampleScale::Small, 7);
    EXPECT_EQ(counts.enterprises, 300);
    EXPECT_EQ(digest(a.db()), digest(b.db()));
    {
        // Another seed gives other enterprises, so two samples merge as two.
        test::TestFolder other;
        model::generateSampleSurvey(other.db(), model::SampleScale::Small, 8);
        // Attaching a's file read-only lets one query compare enterprise codes across both
        // databases.
        other.db().attachReadOnly(a.databaseFile(), "a");
        auto shared = other.db().prepare("SELECT COUNT(*) FROM tz_qiye WHERE qyzzjgdm IN (SELECT qyzzjgdm FROM a.tz_qiye)");
        ASSERT_TRUE(shared.step());
        EXPECT_EQ(shared.integer(0), 0);
    }
    auto& db = a.db();
    // Four counts must all be zero. The first counts depots whose cfzcr differs from their
    // warehouses' sum, where IS NOT treats two NULLs as equal. The others count enterprises whose
    // kqh differs from their depot count, warehouses lacking an ajbh 001 / hwbh 01 row in
    // tz_huowei, and tz_huowei rows whose sbbs is not 20 characters.
    auto s = db.prepare(R"sql(
        SELECT
          (SELECT COUNT(*) FROM tz_kudian k WHERE cfzcr IS NOT
             (SELECT SUM(shjcr) FROM tz_cangfang c WHERE c.qyzzjgdm = k.qyzzjgdm AND c.kdbm = k.kdbm)),
          (SELECT COUNT(*) FROM tz_qiye q WHERE kqh IS NOT (SELECT COUNT(*) FROM tz_kudian k WHERE k.qyzzjgdm = q.qyzzjgdm)),
          (SELECT COUNT(*) FROM tz_cangfang c WHERE NOT EXISTS
             (SELECT 1 FROM tz_huowei h WHERE h.qyzzjgdm = c.qyzzjgdm AND h.kdbm = c.kdbm AND h.cfbm = c.cfbm
              AND h.ajbh = '001' AND h.hwbh = '01')),
          (SELECT COUNT(*) FROM tz_huowei WHERE length(sbbs) <> 20)
    )sql");
    ASSERT_TRUE(s.step());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.integer(i), 0) << "check " << i;
}
