// The user, scope, backup, restore and clear commands of veltora-cli, run as
// a user would run them.
#include "shell/Accounts.h"
#include "shell/Scope.h"
#include "VeltoraCli.h"
#include "support/TestFolder.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace veltora;
namespace fs = std::filesystem;

namespace {

// Runs veltora-cli on the folder; stdout and stderr together in `out`.
test::CliRun cli(const test::TestFolder& folder, const std::string& arguments, const std::string& input = "")
{
    auto run = test::runCli(folder.dir(), arguments, input);
    run.out += run.err;
    return run;
}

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
    auto run = cli(folder, "user set ' Admin '", "s3cret\n");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(shell::authenticate(folder.db(), "admin", "s3cret"));

    run = cli(folder, "user set admin", "   \n");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.out.find("请填入密码！"), std::string::npos) << run.out;
    EXPECT_TRUE(shell::authenticate(folder.db(), "admin", "s3cret"));

    run = cli(folder, "user set admin s3cret2", "x\n");
    EXPECT_NE(run.status, 0) << "a password is never taken from the command line";
}

TEST(ShellCli, ScopeSetAndShow)
{
    test::TestFolder folder;
    EXPECT_EQ(cli(folder, "scope show").out, "none\n");
    auto run = cli(folder, "scope set county:130102");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(cli(folder, "scope show").out, "县级汇总 河北省 石家庄市 长安区 (130102)\n");
    run = cli(folder, "scope set province:000000");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.out.find("no province has the code 000000"), std::string::npos) << run.out;
    EXPECT_EQ(shell::loadScope(folder.db()).hzxzqh, "130102");
}

TEST(ShellCli, BackupRestoreAndClear)
{
    test::TestFolder folder;
    folder.db().exec("INSERT INTO tz_qiye (qymc, qyzzjgdm) VALUES ('企业甲', '000000001')");
    folder.closeDb();
    const fs::path backup = folder.dir() / "copy.bak";
    ASSERT_EQ(cli(folder, "backup " + test::quoted(backup)).status, 0);
    EXPECT_NE(cli(folder, "backup " + test::quoted(backup)).status, 0) << "an existing file is kept";

    std::ofstream(folder.dir() / "notes.txt") << "not a database";
    auto run = cli(folder, "restore " + test::quoted(folder.dir() / "notes.txt"));
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.out.find("not a database of this program"), std::string::npos) << run.out;

    run = cli(folder, "clear", "n\n");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(enterpriseCount(folder.db()), 1);
    folder.closeDb();

    ASSERT_EQ(cli(folder, "clear --yes").status, 0);
    EXPECT_EQ(enterpriseCount(folder.db()), 0);
    EXPECT_FALSE(fs::exists(folder.dir() / "upload" / "images"));
    folder.closeDb();

    ASSERT_EQ(cli(folder, "restore " + test::quoted(backup)).status, 0);
    EXPECT_EQ(enterpriseCount(folder.db()), 1);
}
