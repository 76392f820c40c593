// What the engine's result codes become: the kind of failure and the message
// in the system's words, with SQLite's own text kept as the detail.
#include "db/Error.h"
#include "support/TestFolder.h"

#include <functional>
#include <gtest/gtest.h>

using namespace veltora;

// Each case provokes one engine error and checks the db::Error's kind, that its message contains
// the expected wording, and that the detail keeps SQLite's own text.
TEST(DatabaseError, ResultCodesBecomeKindsAndMessages)
{
    test::TempDir dir;
    db::Database db(dir.path() / "t.db", db::Database::Mode::ReadWriteCreate);
    // The UNIQUE and CHECK constraints let both kinds of constraint failure be provoked.
    db.exec("CREATE TABLE t (code TEXT UNIQUE, n INTEGER CHECK (n > 0))");
    db.exec("INSERT INTO t VALUES ('001', 1)");
    struct Case {
        const char* what;
        std::function<void()> fail;
        FailureKind kind;
        std::string message;
        std::string detail;
    };
    const std::vector<Case> cases = {
        {"a duplicate key", [&] { db.exec("INSERT INTO t VALUES ('001', 2)"); }, FailureKind::Conflict,
         "已有关键字（t.code）相同的记录，未作任何改动。", "UNIQUE constraint failed: t.code"},
        {"a broken rule", [&] { db.prepare("INSERT INTO t VALUES ('002', 0)").run(); }, FailureKind::Conflict,
         "数据不符合数据库的约束", "CHECK constraint failed"},
        {"a missing folder", [&] { db::Database(dir.path() / "none" / "x.db"); }, FailureKind::Refused,
         "找不到数据库文件。", "unable to open database file"},
        {"a fault of the program", [&] { db.prepare("SELECT nope FROM t"); }, FailureKind::Internal,
         "程序内部错误", "no such column: nope"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.fail();
            ADD_FAILURE() << "no failure";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.kind(), c.kind);
            // The check uses find rather than equality, so the message may carry text around the
            // expected wording.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(e.detail().find(c.detail), std::string::npos) << e.detail();
        }
    }
}
