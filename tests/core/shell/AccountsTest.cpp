/*
 * Exercises the account functions: password hashing and verification, the userinfo row that
 * saveAccount and saveScope write, and the form checks that run before either. Each test uses the
 * database of a fresh test::TestFolder. authenticate returns the stored scope when name and
 * password match, comparing the name without regard to case or surrounding whitespace.
 * checkAccount and checkLoginFields return nothing for acceptable input and otherwise the first
 * problem found.
 */
#include "shell/Accounts.h"
#include "base/Failure.h"
#include "shell/Scope.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace veltora;
using namespace veltora::shell;

TEST(PasswordHash, VerifiesOnlyTheSamePasswordAndNeverClearText)
{
    const std::string hash = hashPassword("Secret 1");
    // The hash must start with this fixed prefix, which pins the algorithm and its parameters.
    EXPECT_EQ(hash.rfind("$argon2id$v=19$m=19456,t=2,p=1$", 0), 0u) << hash;
    EXPECT_NE(hash, hashPassword("Secret 1")) << "each hash has its own salt";
    EXPECT_TRUE(verifyPassword(hash, "Secret 1"));
    EXPECT_FALSE(verifyPassword(hash, "secret 1"));
    EXPECT_FALSE(verifyPassword(hash, "Secret 1 "));
    EXPECT_FALSE(verifyPassword("Secret 1", "Secret 1")) << "a password kept in the clear never matches";
    // An empty stored value with an empty password also fails, so a blank row never opens the
    // account.
    EXPECT_FALSE(verifyPassword("", ""));
}

TEST(Login, MatchesTrimmedNameInAnyCaseAndExactPassword)
{
    test::TestFolder folder;
    auto& db = folder.db();
    // On a fresh database there is no account yet, and firstUserName yields nothing.
    EXPECT_FALSE(hasAccount(db));
    EXPECT_FALSE(firstUserName(db));
    saveAccount(db, "  Admin ", " pass ");
    // The third field of the scope is the one a successful login returns as sheng.
    saveScope(db, {"省级汇总", "130000", "河北省", "", ""});
    EXPECT_TRUE(hasAccount(db));
    EXPECT_EQ(firstUserName(db), "Admin");

    struct Case {
        const char* name;
        const char* password;
        bool ok;
    };
    // Case and surrounding whitespace of the name do not count, nor does whitespace around the
    // password, a tab included. Password case and length do count, and empty fields never log in.
    const Case cases[] = {
        {"Admin", "pass", true},   {"admin", "pass", true}, {" ADMIN ", " pass\t", true},
        {"Admin", "Pass", false},  {"Admin", "pas", false}, {"Admin2", "pass", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        auto scope = authenticate(db, c.name, c.password);
        EXPECT_EQ(scope.has_value(), c.ok) << c.name << "/" << c.password;
        if (scope) {
            EXPECT_EQ(scope->sheng, "河北省");
        }
    }
}

TEST(Login, AcceptsAnyRowButWritesOnlyTheFirst)
{
    test::TestFolder folder;
    auto& db = folder.db();
    // Two rows are inserted directly rather than through saveAccount, each with its own hash and
    // its own scope level in hzjb.
    db.prepare("INSERT INTO userinfo (f2, passwd, hzjb) VALUES ('first', ?, '国家汇总'), ('second', ?, '县级汇总')")
        .bindAll(hashPassword("one"), hashPassword("two"))
        .run();
    EXPECT_EQ(authenticate(db, "second", "two")->hzjb, "县级汇总");
    // saveAccount rewrites the first row's name and password but keeps its hzjb. So "first" stops
    // working, while "second" is left untouched.
    saveAccount(db, "renamed", "three");
    EXPECT_TRUE(authenticate(db, "renamed", "three"));
    EXPECT_EQ(authenticate(db, "renamed", "three")->hzjb, "国家汇总") << "the scope of the row is kept";
    EXPECT_FALSE(authenticate(db, "first", "one"));
    EXPECT_TRUE(authenticate(db, "second", "two"));
    // The stored password column must not contain the clear password anywhere.
    auto stored = db.prepare("SELECT passwd FROM userinfo WHERE f2 = 'renamed'");
    ASSERT_TRUE(stored.step());
    EXPECT_EQ(stored.text(0).find("three"), std::string::npos);
}

TEST(Login, AScopeWrittenBeforeAnyAccountStillAsksForOne)
{
    test::TestFolder folder;
    auto& db = folder.db();
    // saveScope alone creates the userinfo row, with no usable name or password.
    saveScope(db, {"国家汇总", "", "", "", ""});
    EXPECT_FALSE(hasAccount(db));
    db.exec("UPDATE userinfo SET f2 = 'admin', passwd = 'admin'");
    EXPECT_FALSE(hasAccount(db)) << "a password in the clear cannot log in, so the account is offered anew";
    saveAccount(db, "admin", "pw");
    EXPECT_EQ(authenticate(db, "admin", "pw")->hzjb, "国家汇总");
    // saveAccount filled the row that saveScope made rather than adding one, so one row remains
    // and it keeps its scope.
    auto rows = db.prepare("SELECT COUNT(*) FROM userinfo");
    rows.step();
    EXPECT_EQ(rows.integer(0), 1);
}

TEST(AccountChecks, SavingARefusedNameWritesNothing)
{
    test::TestFolder folder;
    saveAccount(folder.db(), "admin", "pass");
    // The newline inside the name makes saveAccount throw Failure before it writes anything, so
    // the earlier name stays.
    EXPECT_THROW(saveAccount(folder.db(), "ad\nmin", "pass"), Failure);
    EXPECT_EQ(firstUserName(folder.db()), "admin");
}

TEST(AccountChecks, FirstFailureInFormOrder)
{
    using F = AccountProblem::Field;
    struct Case {
        const char* name;
        const char* password;
        const char* confirmation;
        const char* message; // nullptr: accepted
        F focus;
    };
    // Checks run in form order: name first, then password, then confirmation. A password of only
    // spaces counts as empty, yet the confirmation is compared without trimming, so "abc " against
    // "abc" differs while "abc " twice passes. focus is not checked in the accepted case.
    const Case cases[] = {
        {"  ", "", "", "请输入用户名！", F::Name},
        {"admin", "", "x", "请填入密码！", F::Password},
        {"admin", "x", "", "请填入密码！", F::Password},
        {"admin", "   ", "   ", "请填入密码！", F::Password},
        {"admin", "abc", "abd", "密码和确认密码不一致，请重新填写！", F::Confirmation},
        {"admin", "abc ", "abc", "密码和确认密码不一致，请重新填写！", F::Confirmation},
        {"admin", "abc ", "abc ", nullptr, F::Name},
    };
    for (const auto& c : cases) {
        auto problem = checkAccount(c.name, c.password, c.confirmation);
        if (!c.message) {
            EXPECT_FALSE(problem) << c.name << "/" << c.password;
            continue;
        }
        ASSERT_TRUE(problem) << c.message;
        EXPECT_EQ(problem->message, c.message);
        EXPECT_EQ(problem->focus, c.focus);
    }
    // Trimming strips control characters at the ends; one inside the name is refused.
    ASSERT_TRUE(checkAccount("a\x01" "b", "x", "x"));
    EXPECT_EQ(checkAccount("a\x01" "b", "x", "x")->focus, F::Name);
    // checkLoginFields gives one message when either field is blank after trimming, and nothing
    // when both are filled.
    EXPECT_EQ(checkLoginFields(" ", "x"), "请将信息填写完整！");
    EXPECT_EQ(checkLoginFields("a", " "), "请将信息填写完整！");
    EXPECT_FALSE(checkLoginFields("a", "b"));
}
