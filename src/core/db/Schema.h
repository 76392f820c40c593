#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace veltora::db {

class Database;

// What the program puts into a column and how it compares it.
enum class ColumnKind { Text, Code, Whole, Decimal, Flag, DateTime, Path, Open };

struct Column {
    std::string_view name;
    ColumnKind kind;
    int maxLength = 0;          // most bytes a data-entry window accepts; 0 = not fixed
    std::string_view caption{}; // what editors and workbooks show for it
    std::string_view unit{};
};

// One of the six survey tables: its merge columns in merge order, its key,
// the record-number column ("ID", "id" or none), whether it carries sbbs and
// what the windows call one of its records ("企业", "库区", "仓房", …).
struct SurveyTable {
    std::string_view name;
    std::vector<Column> columns;
    std::vector<std::string_view> key;
    std::string_view recordNumber;
    bool hasSbbs;
    std::string_view recordName;

    const Column* column(std::string_view columnName) const;
};

// The six survey tables, parent first: tz_qiye, tz_kudian, tz_cangfang,
// tz_aojian, tz_huowei, tz_youguan.
const std::vector<SurveyTable>& surveyTables();
const SurveyTable& surveyTable(std::string_view name);
const SurveyTable* findSurveyTable(std::string_view name);

// The code tables (bh, mc; dm_cflx also TAB).
const std::vector<std::string_view>& codeTables();

// Every table of the database with its columns in physical order.
struct TableColumns {
    std::string name;
    std::vector<std::string> columns;
};
std::vector<TableColumns> expectedTables();

// Creates every table and index in an empty database.
void createSchema(Database& db);
// Adds the survey tables' indexes a database made by an earlier version lacks.
void addMissingIndexes(Database& db);

// Lists what is missing: tables and columns the program needs that the
// database lacks (empty when the schema is complete). `schemaName` selects
// an attached database ("main" for the own one).
std::vector<std::string> missingSchemaItems(Database& db, std::string_view schemaName = "main");

// Runs SQLite's integrity check and the schema check; returns the findings
// (empty when the database is sound and complete).
std::vector<std::string> verifyDatabase(Database& db);

} // namespace veltora::db
