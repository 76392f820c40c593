#pragma once
#include "shell/RunContext.h"

#include <cstddef>
#include <optional>
#include <string>

namespace veltora::db { class Database; }

namespace veltora::shell {

// The login accounts of userinfo. The program keeps and writes one account,
// the first row; the login accepts any row. Passwords are stored only as
// Argon2id hashes; user names match without regard to letter case.

// An Argon2id hash in the encoded form ("$argon2id$v=19$m=19456,t=2,p=1$…").
std::string hashPassword(const std::string& password);
// True when `password` matches `encoded`; false for anything that is not a
// valid Argon2id hash (for example a password kept in the clear).
bool verifyPassword(const std::string& encoded, const std::string& password);

// The user name of the first userinfo row, or nothing when there is none.
std::optional<std::string> firstUserName(db::Database& db);

// True when some userinfo row has a password hash. Without one nobody can log
// in (a password kept in the clear never matches), so the login window offers
// to create the account instead.
bool hasAccount(db::Database& db);

// User names are trimmed of all white space at either end, the ideographic
// space included (text::trimmedWhiteSpace); passwords by text::trimmed.

// Looks the user up by trimmed name (any letter case) and trimmed password
// (exactly); returns that row's summary scope when one matches.
std::optional<SummaryScope> authenticate(db::Database& db, const std::string& name, const std::string& password);

// The login window's check: both fields filled once trimmed.
// Returns the message to show, or nothing.
std::optional<std::string> checkLoginFields(const std::string& name, const std::string& password);

// Most GBK bytes of a user name: 50 letters or 25 Chinese characters.
inline constexpr std::size_t kLongestUserName = 50;

// The first failing check of an account form (user name, password and its
// confirmation), in the order the form checks them. The trimmed user name
// must not be empty, hold no control character (line break, tab, …), only
// characters GBK can hold (no emoji) and at most kLongestUserName bytes.
struct AccountProblem {
    enum class Field { Name, Password, Confirmation };
    std::string message;
    Field focus;
};
std::optional<AccountProblem> checkAccount(const std::string& name, const std::string& password,
                                           const std::string& confirmation);

// Whether the account the program writes (the first userinfo row) has a
// password to give before it is changed: a password hash is stored there.
bool firstAccountHasPassword(db::Database& db);
// True when the trimmed `password` is that account's.
bool isFirstAccountPassword(db::Database& db, const std::string& password);

// Writes the trimmed name and the hash of the trimmed password into the first
// userinfo row (a new row when the table is empty); the scope stays as it is.
// Throws Failure (Refused) for a user name checkAccount refuses.
void saveAccount(db::Database& db, const std::string& name, const std::string& password);

} // namespace veltora::shell
