#pragma once
#include "base/FileImage.h"
#include "db/Value.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::exchange {

struct ArchiveAccount;
struct ExchangeConfiguration;

// Asked once per enterprise of the spreadsheet that the database already
// holds, with the question to show; true replaces the stored enterprise,
// false keeps its tz_qiye row (its other rows are still updated).
using OverwriteQuestion = std::function<bool(const std::string& question)>;

// "<qymc>的企业信息已经存在,是否覆盖原有信息？"
std::string overwriteQuestion(const std::string& enterpriseName);

struct ExchangeTable;

// One data row of a sheet: a value per configured column.
struct SpreadsheetRow {
    int sheetRow;
    std::vector<db::Value> values;
    std::string enterprise; // qyzzjgdm cell, when the table has that column
};

struct SpreadsheetTable {
    const ExchangeTable* table; // of the configuration it was read with
    std::vector<SpreadsheetRow> rows;
    int enterpriseColumn = -1; // index of qyzzjgdm among the columns
};

// An upload spreadsheet read and checked: the rows to write, per exchanged
// table in configuration order. Refers to the configuration it was read with.
struct CheckedSpreadsheet {
    std::vector<SpreadsheetTable> tables;
};

// Reads and checks an upload spreadsheet, touching no database, so it may run
// on any thread. Throws a refusing Failure when an exchanged table has no key
// column, its sheet is missing, a row lacks a key value, holds a non-number in
// a number column, a value that breaks MergedValueRules, or belongs to an
// enterprise the enterprise sheet does not carry.
CheckedSpreadsheet readSpreadsheet(const FileImage& workbook, const ExchangeConfiguration& config);

// Writes the rows of a checked spreadsheet into `db`, table by table in
// configuration order: each data row updates the stored row with the same
// key, or is inserted when there is none. Values are bound: "Int" and
// "Float" cells as numbers (NULL when empty), "Date" cells as text (NULL
// when empty), other cells as text. The caller holds the transaction, so a
// failure (db::Error from the engine) leaves nothing behind. Adds the sheet's
// enterprises (Added, Replaced or Kept) and the rows written per table to
// `account`.
void writeSpreadsheet(db::Database& db, const CheckedSpreadsheet& checked, const OverwriteQuestion& ask,
                      ArchiveAccount& account);

// readSpreadsheet, then writeSpreadsheet: the whole import of one workbook
// for a caller on the database's thread.
void importSpreadsheet(db::Database& db, const std::filesystem::path& workbook, const ExchangeConfiguration& config,
                       const OverwriteQuestion& ask, ArchiveAccount& account);

} // namespace veltora::exchange
