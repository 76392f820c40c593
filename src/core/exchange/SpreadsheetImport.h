#pragma once
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::exchange {

struct ArchiveAccount;
struct ExchangeConfiguration;

// An upload spreadsheet that cannot be imported.
class SpreadsheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Asked once per enterprise of the spreadsheet that the database already
// holds, with the question to show; true replaces the stored enterprise,
// false keeps its tz_qiye row (its other rows are still updated).
using OverwriteQuestion = std::function<bool(const std::string& question)>;

// "<qymc>的企业信息已经存在,是否覆盖原有信息？"
std::string overwriteQuestion(const std::string& enterpriseName);

// Writes the rows of an upload spreadsheet into `db`, table by table in
// configuration order: each data row updates the stored row with the same
// key, or is inserted when there is none. Values are bound: "Int" and
// "Float" cells as numbers (NULL when empty), "Date" cells as text (NULL
// when empty), other cells as text. The caller holds the transaction, so a
// failure leaves nothing behind. Throws SpreadsheetError before writing
// anything when an exchanged table has no key column, its sheet is missing,
// a row lacks a key value, holds a non-number in a number column, a value
// that breaks MergedValueRules, or belongs to an enterprise the enterprise
// sheet does not carry. Errors of the engine are db::Error.
// Adds the sheet's enterprises (Added, Replaced or Kept) and the rows written
// per table to `account`.
void importSpreadsheet(db::Database& db, const std::filesystem::path& workbook, const ExchangeConfiguration& config,
                       const OverwriteQuestion& ask, ArchiveAccount& account);

} // namespace veltora::exchange
