/*
 * Keeps the login accounts in the userinfo table, with passwords stored as encoded Argon2id
 * strings that carry a random salt and the cost parameters. Passwords are trimmed with trimmed
 * before hashing and before verifying, so both sides see the same text. Names are trimmed with
 * trimmedWhiteSpace and checked by userNameProblem both in the form check and again before saving.
 * Login scans every row with the name, while the password checks and saveAccount work on the first
 * row by ID.
 */
#include "shell/Accounts.h"
#include "base/Failure.h"
#include "db/Database.h"
#include "shell/Scope.h"
#include "text/Gbk.h"
#include "text/Trim.h"

#include <argon2.h>

#include <array>
#include <random>
#include <stdexcept>

namespace veltora::shell {

namespace {

// Argon2id parameters: 2 passes over 19 MiB, one lane (about 30 ms here).
constexpr std::uint32_t kTimeCost = 2;
constexpr std::uint32_t kMemoryKiB = 19456;
constexpr std::uint32_t kLanes = 1;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

// Each device() result is cut to its low byte to fill one salt byte.
std::array<unsigned char, kSaltBytes> randomSalt()
{
    std::random_device device; // the kernel's random source on Linux
    std::array<unsigned char, kSaltBytes> salt{};
    for (auto& byte : salt)
        byte = static_cast<unsigned char>(device());
    return salt;
}

using text::trimmed;

// The problem of a user name (already trimmed), or nothing.
std::optional<std::string> userNameProblem(const std::string& name)
{
    if (name.empty())
        return std::string("请输入用户名！");
    // Bytes are tested one at a time as unsigned values, so UTF-8 multibyte characters (all 0x80
    // and above) pass this test.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
            return std::string("用户名不能含有换行、制表符等控制字符！");
    if (!text::toGbk(name))
        return std::string("用户名含有无法保存的字符（如表情符号），请修改！");
    // Counted in GBK bytes, so a Chinese character uses two of the 50.
    if (text::gbkByteLength(name) > kLongestUserName)
        return "用户名不能超过" + std::to_string(kLongestUserName) + "个字符（一个汉字算两个）！";
    return std::nullopt;
}

} // namespace

std::string hashPassword(const std::string& password)
{
    const auto salt = randomSalt();
    // The buffer is sized for the longest encoding and starts filled with zeros.
    std::string encoded(argon2_encodedlen(kTimeCost, kMemoryKiB, kLanes, kSaltBytes, kHashBytes, Argon2_id), '\0');
    int rc = argon2id_hash_encoded(kTimeCost, kMemoryKiB, kLanes, password.data(), password.size(), salt.data(),
                                   salt.size(), kHashBytes, encoded.data(), encoded.size());
    if (rc != ARGON2_OK)
        throw internalFailure(std::string("password hashing failed: ") + argon2_error_message(rc));
    // The encoded text ends at its terminator, and the zeros after it are cut off.
    encoded.resize(encoded.find('\0'));
    return encoded;
}

bool verifyPassword(const std::string& encoded, const std::string& password)
{
    // Checks the prefix only; a clear-text or empty value returns false without calling Argon2.
    if (encoded.rfind("$argon2id$", 0) != 0)
        return false;
    return argon2id_verify(encoded.c_str(), password.data(), password.size()) == ARGON2_OK;
}

std::optional<std::string> firstUserName(db::Database& db)
{
    auto stmt = db.prepare("SELECT f2 FROM userinfo ORDER BY ID LIMIT 1");
    if (!stmt.step())
        return std::nullopt;
    return stmt.text(0);
}

bool hasAccount(db::Database& db)
{
    // The prefix "$argon2id$" is exactly 10 characters long, which the substring length matches.
    auto stmt = db.prepare("SELECT 1 FROM userinfo WHERE substr(passwd, 1, 10) = '$argon2id$' LIMIT 1");
    return stmt.step();
}

bool firstAccountHasPassword(db::Database& db)
{
    auto stmt = db.prepare("SELECT substr(passwd, 1, 10) = '$argon2id$' FROM userinfo ORDER BY ID LIMIT 1");
    // An empty table gives no row, so the result is false.
    return stmt.step() && stmt.integer(0) == 1;
}

bool isFirstAccountPassword(db::Database& db, const std::string& password)
{
    auto stmt = db.prepare("SELECT passwd FROM userinfo ORDER BY ID LIMIT 1");
    return stmt.step() && verifyPassword(stmt.text(0), trimmed(password));
}

std::optional<SummaryScope> authenticate(db::Database& db, const std::string& name, const std::string& password)
{
    // Every row with that name is tried in ID order, and the first whose hash matches gives the
    // scope.
    auto stmt = db.prepare("SELECT passwd, hzjb, hzxzqh, sheng, shi, xian FROM userinfo "
                           "WHERE f2 = ? COLLATE NOCASE ORDER BY ID");
    stmt.bind(1, text::trimmedWhiteSpace(name));
    const std::string pass = trimmed(password);
    while (stmt.step()) {
        if (verifyPassword(stmt.text(0), pass))
            return SummaryScope{stmt.text(1), stmt.text(2), stmt.text(3), stmt.text(4), stmt.text(5)};
    }
    return std::nullopt;
}

std::optional<std::string> checkLoginFields(const std::string& name, const std::string& password)
{
    if (text::trimmedWhiteSpace(name).empty() || trimmed(password).empty())
        return std::string("请将信息填写完整！");
    return std::nullopt;
}

std::optional<AccountProblem> checkAccount(const std::string& name, const std::string& password,
                                           const std::string& confirmation)
{
    using F = AccountProblem::Field;
    if (auto problem = userNameProblem(text::trimmedWhiteSpace(name)))
        return AccountProblem{*problem, F::Name};
    // A password of blanks only would be stored empty after trimming.
    if (trimmed(password).empty() || confirmation.empty())
        return AccountProblem{"请填入密码！", F::Password};
    // The confirmation is compared with the untrimmed password, so differing blanks at the ends
    // count as a mismatch.
    if (password != confirmation)
        return AccountProblem{"密码和确认密码不一致，请重新填写！", F::Confirmation};
    return std::nullopt;
}

void saveAccount(db::Database& db, const std::string& name, const std::string& password)
{
    const std::string user = text::trimmedWhiteSpace(name);
    if (auto problem = userNameProblem(user))
        throw Failure(FailureKind::Refused, *problem, "user name refused");
    const std::string hash = hashPassword(trimmed(password));
    // An existing first row keeps its scope columns; only the name and hash change.
    if (auto id = firstUserRow(db)) {
        db.prepare("UPDATE userinfo SET f2 = ?, passwd = ? WHERE ID = ?").bindAll(user, hash, *id).run();
    } else {
        db.prepare("INSERT INTO userinfo (f2, passwd) VALUES (?, ?)").bindAll(user, hash).run();
    }
}

} // namespace veltora::shell
