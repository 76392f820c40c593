/*
 * Checks the database layer on files of its own: the survey tables a folder's database is created
 * with, their column order and keys, and what verifyDatabase reports when parts are gone. Further
 * cases cover statements: binding values and reading them back, transactions that are undone
 * unless committed, attached files that refuse writes, backups, and the LIKE patterns
 * containsPattern builds.
 */
#include "db/Error.h"
#include "db/Schema.h"
#include "db/SqlText.h"
#include "db/Transaction.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace veltora;

namespace {

std::vector<std::string> physicalColumns(db::Database& db, const std::string& table)
{
    auto s = db.prepare("SELECT name FROM pragma_table_info(?)");
    s.bind(1, table);
    std::vector<std::string> out;
    while (s.step())
        out.push_back(s.text(0));
    return out;
}

} // namespace

// The merge column lists, as the exchange of upload archives names them.
TEST(Schema, SurveyTablesHaveTheirMergeColumnsInOrder)
{
    // first holds the leading physical columns and tail the trailing ones, both in table order;
    // mergeColumns is how many columns the schema description lists.
    struct Case {
        std::string table;
        size_t mergeColumns;
        std::vector<std::string> first, tail;
    };
    const std::vector<Case> cases = {
        {"tz_qiye", 77, {"qymc", "qyzzjgdm", "xzqhdm"}, {"qt", "sjdw", "sbbs"}},
        {"tz_kudian", 59, {"kdmc", "qyzzjgdm", "kdbm", "kdysbm"}, {"qt", "tdxz", "sbbs"}},
        {"tz_cangfang", 38, {"qyzzjgdm", "kdbm", "cfbm", "cfmc"}, {"zlxgd", "ID", "sbbs"}},
        {"tz_aojian", 7, {"qyzzjgdm", "kdbm", "cfbm", "ajbh"}, {"xgsj", "ID", "sbbs"}},
        {"tz_huowei", 8, {"qyzzjgdm", "kdbm", "cfbm", "ajbh", "hwbh"}, {"xgsj", "ID", "sbbs"}},
        {"tz_youguan", 27, {"qyzzjgdm", "kdbm", "ygbm", "ygmc"}, {"zyywbh", "zyywmc", "id"}},
    };
    test::TestFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(db::surveyTable(c.table).columns.size(), c.mergeColumns);
        auto cols = physicalColumns(folder.db(), c.table);
        // Guards the two std::equal calls below, which read as many columns as first and tail hold
        // without checking cols; tz_aojian needs at least 4 + 3 = 7.
        ASSERT_GE(cols.size(), c.first.size() + c.tail.size());
        EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), cols.begin()));
        // Reverse iterators match the tail from the end: for tz_qiye the last column must be sbbs,
        // the one before it sjdw, and before that qt.
        EXPECT_TRUE(std::equal(c.tail.rbegin(), c.tail.rend(), cols.rbegin()));
        for (size_t i = 0; i < c.mergeColumns; ++i)
            EXPECT_EQ(cols[i], db::surveyTable(c.table).columns[i].name);
    }
    EXPECT_EQ(physicalColumns(folder.db(), "county"),
              (std::vector<std::string>{"ID", "代码", "省", "市", "名称", "省直管县标识"}));
    EXPECT_TRUE(db::verifyDatabase(folder.db()).empty());
}

TEST(Schema, KeysAreUnique)
{
    test::TestFolder folder;
    auto& db = folder.db();
    // The key is the pair of both columns: the same pair again throws db::Error, while another
    // qyzzjgdm with the same kdbm is accepted.
    db.exec("INSERT INTO tz_kudian (qyzzjgdm, kdbm) VALUES ('123456789', '001')");
    EXPECT_THROW(db.exec("INSERT INTO tz_kudian (qyzzjgdm, kdbm) VALUES ('123456789', '001')"), db::Error);
    db.exec("INSERT INTO tz_kudian (qyzzjgdm, kdbm) VALUES ('12345678', '001')");
}

TEST(Schema, VerifyNamesWhatIsMissing)
{
    test::TestFolder folder;
    auto& db = folder.db();
    // One exec call runs both statements, removing a column from one table and a whole table.
    db.exec("ALTER TABLE tz_huowei DROP COLUMN hwmc; DROP TABLE dm_zyyw;");
    auto findings = db::verifyDatabase(db);
    // Findings are whole sentences compared exactly, so the wording of each finding is part of
    // what is tested.
    EXPECT_NE(std::find(findings.begin(), findings.end(), "missing column tz_huowei.hwmc"), findings.end());
    EXPECT_NE(std::find(findings.begin(), findings.end(), "missing table dm_zyyw"), findings.end());
}

TEST(Database, ValuesAreBoundAndReadBack)
{
    test::TempDir dir;
    db::Database db(dir.path() / "x.db", db::Database::Mode::ReadWriteCreate);
    db.exec("CREATE TABLE t (a TEXT, b INTEGER, c REAL)");
    // Quotes and an SQL comment inside a bound value are stored verbatim and never run; the table
    // still exists for the reads below.
    const std::string hostile = "\"; DROP TABLE t; --'";
    db.prepare("INSERT INTO t VALUES (?, ?, ?)").bindAll(hostile, 42, 1.5).run();
    db.prepare("INSERT INTO t VALUES (?, ?, ?)").bindAll(nullptr, nullptr, nullptr).run();
    auto s = db.prepare("SELECT a, b, c FROM t ORDER BY rowid");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(0), hostile);
    EXPECT_EQ(s.integer(1), 42);
    EXPECT_DOUBLE_EQ(s.real("c"), 1.5);
    ASSERT_TRUE(s.step());
    EXPECT_TRUE(s.isNull(0));
    // A NULL reads as an empty string through text, and as no value through optInteger.
    EXPECT_EQ(s.text(0), "");
    EXPECT_FALSE(s.optInteger(1).has_value());
    EXPECT_FALSE(s.step());
    EXPECT_THROW(db.exec("SELECT nope FROM t"), db::Error);
    // prepare reports an unknown table by throwing, and the error's detail names it; FAIL is
    // reached only if it does not throw.
    try {
        db.prepare("SELECT * FROM missing_table");
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_NE(e.detail().find("missing_table"), std::string::npos);
    }
}

TEST(Database, TransactionRollsBackUnlessCommitted)
{
    test::TempDir dir;
    db::Database db(dir.path() / "x.db", db::Database::Mode::ReadWriteCreate);
    db.exec("CREATE TABLE t (a INTEGER)");
    {
        // This transaction ends at the brace without commit, so its row is undone; had it stayed,
        // the concatenation below would read 1,2.
        db::Transaction tx(db);
        db.exec("INSERT INTO t VALUES (1)");
    }
    {
        db::Transaction tx(db);
        db.exec("INSERT INTO t VALUES (2)");
        tx.commit();
    }
    auto s = db.prepare("SELECT group_concat(a) FROM t");
    s.step();
    EXPECT_EQ(s.text(0), "2");
}

TEST(Database, AttachedForeignFileIsReadOnly)
{
    test::TempDir dir;
    {
        // The other file is closed at the end of this block, before the main file attaches it.
        db::Database other(dir.path() / "other.db", db::Database::Mode::ReadWriteCreate);
        other.exec("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (7);");
    }
    db::Database db(dir.path() / "main.db", db::Database::Mode::ReadWriteCreate);
    db.attachReadOnly(dir.path() / "other.db", "src");
    {
        auto s = db.prepare("SELECT a FROM src.t");
        ASSERT_TRUE(s.step());
        EXPECT_EQ(s.integer(0), 7);
    }
    // Attached under the schema name src, the file can be read through src.t but not written.
    EXPECT_THROW(db.exec("INSERT INTO src.t VALUES (8)"), db::Error);
    db.detach("src");

    // Opened on its own, the same file still refuses writes.
    auto foreign = db::openForeignReadOnly(dir.path() / "other.db");
    EXPECT_THROW(foreign.exec("DELETE FROM t"), db::Error);
}

TEST(Database, BackupIsACompleteCopy)
{
    test::TempDir dir;
    db::Database db(dir.path() / "main.db", db::Database::Mode::ReadWriteCreate);
    db.exec("CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('粮库');");
    // The copy is opened read-only and must hold the Chinese text unchanged.
    db.backupTo(dir.path() / "copy.db");
    db::Database copy(dir.path() / "copy.db", db::Database::Mode::ReadOnly);
    auto s = copy.prepare("SELECT a FROM t");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(0), "粮库");
}

TEST(SqlText, ContainsPatternMatchesLiterally)
{
    test::TempDir dir;
    db::Database db(dir.path() / "x.db", db::Database::Mode::ReadWriteCreate);
    // '1000纯' and 'axb' are the rows a pattern would wrongly match if % or _ stayed wildcards.
    db.exec(R"sql(CREATE TABLE t (a TEXT);
        INSERT INTO t VALUES ('100%纯'), ('1000纯'), ('a_b'), ('axb'), ('x"y'), ('it''s'), ('c\d');)sql");
    struct Case {
        std::string filter;
        std::string matches;
    };
    const std::vector<Case> cases = {
        {"%", "100%纯"}, {"_", "a_b"}, {"\"", "x\"y"}, {"'", "it's"}, {"\\", "c\\d"}, {"纯", "100%纯,1000纯"},
    };
    for (const auto& c : cases) {
        // containsPattern escapes with a backslash, which the ESCAPE clause here names;
        // group_concat joins the matches with commas in rowid order, so '纯' gives both rows that
        // contain it.
        auto s = db.prepare("SELECT group_concat(a) FROM (SELECT a FROM t WHERE a LIKE ? ESCAPE '\\' ORDER BY rowid)");
        s.bind(1, db::containsPattern(c.filter));
        ASSERT_TRUE(s.step());
        EXPECT_EQ(s.text(0), c.matches) << c.filter;
    }
    // currentDateTime gives 19 characters, the length of a date with its time to the second.
    EXPECT_EQ(db::currentDateTime().size(), 19u);
}
