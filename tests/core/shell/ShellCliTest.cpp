// The user, scope, backup, restore and clear commands of veltora-cli, run in
// this process as a user would run them.
#include "shell/Accounts.h"
#include "shell/Scope.h"
#include "support/CliRun.h"
#include "support/TestFolder.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace veltora;
namespace fs = std::filesystem;

namespace {

// Runs the command line in this process on the folder with `arguments`,
// feeding `input`.
test::CliResult cli(const test::TestFolder& folder, const std::vector<std::string>& arguments,
                    const std::string& input = "")
{
    // Runs the command in this process against the folder's directory, with `input` as stdin. It
    // returns the exit status and the captured out and err text.
    return test::runInProcess(folder.dir(), arguments, input);
}

// COUNT(*) always yields one row, so a single step is enough before reading column 0.
std::int64_t enterpriseCount(db::Database& db)
{
    auto stmt = db.prepare("SELECT COUNT(*) FROM tz_qiye");
    stmt.step();
    return stmt.integer(0);
}

} // namespace

TEST(ShellCli, UserSetReadsThePasswordFromStdin)
{
    test::TestFolder folder;
    // The name is given with surrounding blanks and capitals, yet authenticate finds it as
    // "admin". The password comes from stdin without its newline.
    auto run = cli(folder, {"user", "set", " Admin "}, "s3cret\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(shell::authenticate(folder.db(), "admin", "s3cret"));

    // A password of only blanks is refused with a message, and the earlier password still works.
    run = cli(folder, {"user", "set", "admin"}, "   \n");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("请填入密码！"), std::string::npos) << run.err;
    EXPECT_TRUE(shell::authenticate(folder.db(), "admin", "s3cret"));

    // The password is typed on stdin, so an extra argument after the name makes the command fail.
    run = cli(folder, {"user", "set", "admin", "s3cret2"}, "x\n");
    EXPECT_NE(run.status, 0) << "a password is never taken from the command line";
}

TEST(ShellCli, UserSetRefusesNamesTheAccountCannotHold)
{
    test::TestFolder folder;
    ASSERT_EQ(cli(folder, {"user", "set", "admin"}, "s3cret\n").status, 0);
    // Each of these characters counts two towards the 50-character limit, so 25 of them reach
    // exactly 50 and 26 reach 52.
    std::string chinese25;
    for (int i = 0; i < 25; ++i)
        chinese25 += "库";
    const std::string tooLong = "用户名不能超过50个字符（一个汉字算两个）！";
    struct Case {
        const char* what;
        std::string name;
        const char* message; // nullptr: accepted
        std::string stored;  // the name stored when accepted
    };
    // Each accepted name replaces the stored login name, while a rejected one leaves it. Every
    // case is run in order against the same folder.
    const std::vector<Case> cases = {
        {"an emoji", "admin\xF0\x9F\x98\x80", "用户名含有无法保存的字符（如表情符号），请修改！", {}},
        {"a line break inside", "ad\nmin", "用户名不能含有换行、制表符等控制字符！", {}},
        {"a tab inside", "ad\tmin", "用户名不能含有换行、制表符等控制字符！", {}},
        {"10,000 letters", std::string(10000, 'a'), tooLong.c_str(), {}},
        {"51 letters", std::string(51, 'a'), tooLong.c_str(), {}},
        {"26 Chinese characters", chinese25 + "库", tooLong.c_str(), {}},
        {"ideographic spaces only", "\u3000\u3000", "请输入用户名！", {}},
        {"50 letters", std::string(50, 'b'), nullptr, std::string(50, 'b')},
        {"25 Chinese characters, blanks around", " " + chinese25 + "\n", nullptr, chinese25},
        // 25 characters between them: 54 GBK bytes before the spaces are dropped.
        {"ideographic spaces around", "\u3000" + chinese25 + "\u3000", nullptr, chinese25},
        {"no-break and ideographic spaces around, one inside", "\u00A0\u3000王\u3000五 \u00A0", nullptr,
         "王\u3000五"},
    };
    // Tracks the name the account should hold after each case, starting from the "admin" set
    // above.
    std::string stored = "admin";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = cli(folder, {"user", "set", c.name}, "other\n");
        if (c.message) {
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
            // On success the command prints exactly one line with the name as it was stored, after
            // trimming.
            EXPECT_EQ(run.out + run.err, "login account saved: " + c.stored + "\n");
            stored = c.stored;
        }
        EXPECT_EQ(shell::firstUserName(folder.db()), stored);
    }
    EXPECT_TRUE(shell::authenticate(folder.db(), "\u3000王\u3000五\u3000", "other")) << "the login trims alike";
}

TEST(ShellCli, ScopeSetAndShow)
{
    test::TestFolder folder;
    EXPECT_EQ(cli(folder, {"scope", "show"}).out, "none\n");
    auto run = cli(folder, {"scope", "set", "county:130102"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(cli(folder, {"scope", "show"}).out, "县级汇总 河北省 石家庄市 长安区 (130102)\n");
    // 000000 is not a province code, so the set fails with a message and the earlier county scope
    // stays saved.
    run = cli(folder, {"scope", "set", "province:000000"});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("没有代码为 000000 的省。"), std::string::npos) << run.err;
    EXPECT_EQ(shell::loadScope(folder.db()).hzxzqh, "130102");
}

TEST(ShellCli, BackupRestoreAndClear)
{
    test::TestFolder folder;
    folder.db().exec("INSERT INTO tz_qiye (qymc, qyzzjgdm) VALUES ('企业甲', '000000001')");
    // The test's own connection is closed before the CLI works on the file, and folder.db() opens
    // it again when it is next used.
    folder.closeDb();
    const fs::path backup = folder.dir() / "copy.bak";
    ASSERT_EQ(cli(folder, {"backup", backup.string()}).status, 0);
    // A second backup to the same path is refused, so an existing backup is never overwritten.
    EXPECT_NE(cli(folder, {"backup", backup.string()}).status, 0) << "an existing file is kept";

    std::ofstream(folder.dir() / "notes.txt") << "not a database";
    auto run = cli(folder, {"restore", (folder.dir() / "notes.txt").string()});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("not a database of this program"), std::string::npos) << run.err;

    // Answering "n" at the confirmation prompt leaves the data in place, and the command still
    // exits with 0.
    run = cli(folder, {"clear"}, "n\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(enterpriseCount(folder.db()), 1);
    folder.closeDb();

    // --yes skips the prompt, so the clear empties tz_qiye and removes the photo folder.
    ASSERT_EQ(cli(folder, {"clear", "--yes"}).status, 0);
    EXPECT_EQ(enterpriseCount(folder.db()), 0);
    EXPECT_FALSE(fs::exists(folder.dir() / "upload" / "images"));
    folder.closeDb();

    // The backup was taken before the clear, so restoring it brings back the single row.
    ASSERT_EQ(cli(folder, {"restore", backup.string()}).status, 0);
    EXPECT_EQ(enterpriseCount(folder.db()), 1);
}
