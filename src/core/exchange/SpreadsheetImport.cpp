#include "exchange/SpreadsheetImport.h"
#include "base/Failure.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/Value.h"
#include "exchange/ExchangeConfiguration.h"
#include "exchange/ImportAccount.h"
#include "exchange/MergedValues.h"
#include "model/Sbbs.h"
#include "sheets/CellDates.h"
#include "sheets/XlsxReader.h"
#include "text/Numbers.h"
#include "text/Trim.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <set>

namespace veltora::exchange {

namespace {

const char* const kEnterpriseTables[] = {"tz_qiye", "tz_kudian", "tz_cangfang", "tz_aojian", "tz_huowei", "tz_youguan"};

using text::trimmed;

// A number cell as a workbook stores it: a whole number, or a decimal with
// an optional exponent. Hexadecimal, "inf" and "nan" are not numbers here.
bool parseNumber(const std::string& text, db::Value& out)
{
    if (auto whole = text::parseWholeNumber(text)) {
        out = *whole;
        return true;
    }
    static const std::regex decimal(R"([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d{1,3})?)");
    if (!std::regex_match(text, decimal))
        return false;
    const double value = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(value))
        return false;
    out = value;
    return true;
}

// "工作表 货位信息 第 5 行（组织机构代码=91000001X，库区编号=1，…）": the row
// as the clerk finds it, with its record's key as far as the row holds it.
std::string rowName(const ExchangeTable& table, int sheetRow, const std::vector<std::string>& keyValues)
{
    const std::string key = keyText(table, keyValues);
    return "工作表 " + table.caption + " 第 " + std::to_string(sheetRow) + " 行" + (key.empty() ? "" : "（" + key + "）");
}

// The key cells of a sheet row, trimmed, in configuration order.
std::vector<std::string> keyCells(const ExchangeTable& table, const sheets::Worksheet::Row& row)
{
    std::vector<std::string> keys;
    for (const auto& column : table.columns)
        if (column.key)
            keys.push_back(trimmed(row.cell(column.sheetRow)));
    return keys;
}

// The cells an upload sheet can hold: the caption row and at most
// kMostUploadRows records, in the columns the configuration places. An
// enterprise with more than `recordcount` cargo positions (3000 by default)
// sends a database instead, so real sheets hold a few thousand rows; the
// bound leaves room for raised thresholds. A value further down refuses the
// workbook rather than being dropped unseen.
constexpr int kMostUploadRows = 100000;

sheets::SheetBounds uploadSheetBounds(const ExchangeTable& table)
{
    int columns = 0;
    for (const auto& column : table.columns)
        columns = std::max(columns, column.sheetRow);
    return {1 + kMostUploadRows, columns};
}

SpreadsheetTable planTable(const ExchangeTable& table, const sheets::XlsxReader& workbook)
{
    SpreadsheetTable plan{&table, {}};
    bool hasKey = false;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        hasKey = hasKey || table.columns[i].key;
        if (table.columns[i].name == "qyzzjgdm")
            plan.enterpriseColumn = static_cast<int>(i);
    }
    if (!hasKey)
        throw Failure(FailureKind::Refused, "交换配置的 " + table.name + " 表没有标为主键的列，不能导入该表");
    // Only the data cells of configured columns are kept, each checked as it
    // is read: a sheet that breaks the rules is refused before it is held,
    // however often its strings repeat.
    const MergedValueRules rules(table);
    auto bounds = uploadSheetBounds(table);
    std::vector<std::vector<std::size_t>> placed(static_cast<std::size_t>(bounds.columns) + 1);
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        placed[static_cast<std::size_t>(table.columns[i].sheetRow)].push_back(i);
    // A faulty cell is not kept; the refusal waits for the rest of its row,
    // so that it names the record by its key.
    struct Fault {
        int sheetRow;
        std::string text;
    };
    std::optional<Fault> fault;
    int keysRow = 0;
    std::map<std::size_t, std::string> rowKeys; // column index → key cell of row keysRow
    auto refuse = [&] {
        std::vector<std::string> keys;
        for (std::size_t i = 0; i < table.columns.size(); ++i)
            if (table.columns[i].key)
                keys.push_back(rowKeys.count(i) ? trimmed(rowKeys[i]) : "");
        throw Failure(FailureKind::Refused, rowName(table, fault->sheetRow, keys) + "的 " + fault->text);
    };
    bounds.keep = [&](int sheetRow, int sheetColumn, const std::string& cell) {
        if (sheetRow != keysRow) {
            if (fault)
                refuse();
            keysRow = sheetRow;
            rowKeys.clear();
        }
        const auto& columns = placed[static_cast<std::size_t>(sheetColumn)];
        if (sheetRow < 2 || columns.empty())
            return false;
        bool kept = true;
        for (const auto i : columns) {
            // Text cells are taken as written; dates and numbers trimmed.
            const bool asWritten = table.columns[i].type == ExchangeType::String;
            if (auto found = rules.fault(i, asWritten ? db::Value(cell) : db::Value(trimmed(cell)))) {
                kept = false;
                if (!fault)
                    fault = Fault{sheetRow, *found};
            } else if (table.columns[i].key) {
                rowKeys[i] = cell;
            }
        }
        return kept && !fault;
    };
    const auto sheet = workbook.sheet(table.caption, std::move(bounds));
    if (!sheet)
        throw Failure(FailureKind::Refused, "上报表格缺少工作表 " + table.caption);
    if (fault)
        refuse();
    // Rows without a value anywhere are not in the sheet's list, and are skipped as empty.
    for (const auto& sheetRow : sheet->rows) {
        const int d = sheetRow.number;
        const auto where = [&] { return rowName(table, d, keyCells(table, sheetRow)); };
        SpreadsheetRow row{d, {}, {}};
        bool any = false;
        for (const auto& column : table.columns) {
            const std::string& cell = sheetRow.cell(column.sheetRow);
            std::string text = trimmed(cell);
            any = any || !text.empty();
            db::Value value;
            switch (column.type) {
            case ExchangeType::Int:
            case ExchangeType::Float:
                if (!text.empty() && !parseNumber(text, value))
                    throw Failure(FailureKind::Refused, where() + "的 " + captionOf(column) + " 不是数字: " + text.substr(0, 40));
                break;
            case ExchangeType::Date:
                // A date cell reads as the stored form already; a text must name a day.
                if (text.empty())
                    break;
                if (auto date = sheets::storedDateTime(text))
                    value = std::move(*date);
                else
                    throw Failure(FailureKind::Refused, where() + "的 " + captionOf(column) + " 不是日期: " + text.substr(0, 40));
                break;
            case ExchangeType::String:
                value = cell;
                break;
            }
            row.values.push_back(std::move(value));
        }
        if (!any)
            continue;
        for (std::size_t i = 0; i < table.columns.size(); ++i)
            if (table.columns[i].key && trimmed(sheetRow.cell(table.columns[i].sheetRow)).empty())
                throw Failure(FailureKind::Refused, where() + "缺少主键 " + captionOf(table.columns[i]));
        if (plan.enterpriseColumn >= 0)
            row.enterprise =
                trimmed(sheetRow.cell(table.columns[static_cast<std::size_t>(plan.enterpriseColumn)].sheetRow));
        plan.rows.push_back(std::move(row));
    }
    return plan;
}

// The text of a planned value, for the account ("" for NULL).
std::string textOf(const SpreadsheetTable& plan, const SpreadsheetRow& row, const char* column)
{
    for (std::size_t i = 0; i < plan.table->columns.size(); ++i)
        if (plan.table->columns[i].name == column)
            if (const auto* text = std::get_if<std::string>(&row.values[i]))
                return *text;
    return {};
}

// The stored name of an enterprise (the second column of its tz_qiye row), when stored.
std::optional<std::string> storedName(db::Database& db, const std::string& code)
{
    auto& existing = db.cached("SELECT * FROM tz_qiye WHERE qyzzjgdm = ?");
    existing.bind(1, code);
    std::optional<std::string> name;
    if (existing.step())
        name = existing.text(1);
    existing.reset(); // a cached statement keeps no read open
    return name;
}

void writeTable(db::Database& db, const SpreadsheetTable& plan, const OverwriteQuestion& ask, std::set<std::string>& touched,
                ArchiveAccount& account)
{
    const auto& table = *plan.table;
    // Identifiers come from the fixed survey lists, checked when the configuration was read.
    std::string assignments, names, marks, condition;
    std::vector<std::size_t> keys;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const auto name = db::quoteIdentifier(table.columns[i].name);
        assignments += (i ? ", " : "") + name + " = ?";
        names += (i ? ", " : "") + name;
        marks += i ? ", ?" : "?";
        if (table.columns[i].key) {
            condition += (keys.empty() ? "" : " AND ") + name + " = ?";
            keys.push_back(i);
        }
    }
    const auto quotedTable = db::quoteIdentifier(table.name);
    auto& update = db.cached("UPDATE " + quotedTable + " SET " + assignments + " WHERE " + condition);
    auto& insert = db.cached("INSERT INTO " + quotedTable + " (" + names + ") VALUES (" + marks + ")");
    const bool enterprises = table.name == "tz_qiye" && plan.enterpriseColumn >= 0;
    for (const auto& row : plan.rows) {
        if (enterprises) {
            const auto filled = textOf(plan, row, "tbsj"), changed = textOf(plan, row, "xgsj");
            account.enterprises.push_back(meetStored(db, row.enterprise, textOf(plan, row, "qymc"),
                                                     textOf(plan, row, "xzqhdm"), std::max(filled, changed)));
            if (const auto stored = storedName(db, row.enterprise); stored && !ask(overwriteQuestion(*stored))) {
                account.enterprises.back().action = EnterpriseAction::Kept;
                continue;
            }
            for (const char* t : kEnterpriseTables)
                db.cached(std::string("DELETE FROM ") + t + " WHERE qyzzjgdm = ?").bind(1, row.enterprise).run();
        }
        update.reset();
        int position = 0;
        for (const auto& value : row.values)
            update.bind(++position, value);
        for (auto k : keys)
            update.bind(++position, row.values[k]);
        update.run();
        if (db.changes() == 0) {
            insert.reset();
            position = 0;
            for (const auto& value : row.values)
                insert.bind(++position, value);
            insert.run();
        }
        if (!row.enterprise.empty())
            touched.insert(row.enterprise);
        ++account.rows[table.name];
    }
}

std::vector<std::string> rowKey(const SpreadsheetTable& plan, const SpreadsheetRow& row)
{
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < plan.table->columns.size(); ++i)
        if (plan.table->columns[i].key)
            keys.push_back(trimmed(db::valueText(row.values[i])));
    return keys;
}

// Every written row below the enterprise hangs under a parent that is stored
// now, from the archive or from before: a depot code typed as the number 1
// for 001 would leave its warehouses and positions under no depot.
void checkParents(db::Database& db, const std::vector<SpreadsheetTable>& plans)
{
    for (const auto& plan : plans) {
        const auto& table = *plan.table;
        const auto* parent = table.survey ? parentOf(*table.survey) : nullptr;
        if (!parent || parent->name == "tz_qiye") // enterprises are checked against the enterprise sheet
            continue;
        std::vector<std::size_t> columns;
        std::string condition;
        for (const auto name : parent->key) {
            const auto column = std::find_if(table.columns.begin(), table.columns.end(),
                                             [&](const ExchangeColumn& c) { return c.name == name; });
            if (column == table.columns.end())
                break; // a configuration without the parent's key: nothing to look up by
            columns.push_back(static_cast<std::size_t>(column - table.columns.begin()));
            condition += (condition.empty() ? "" : " AND ") + db::quoteIdentifier(std::string(name)) + " = ?";
        }
        if (columns.size() != parent->key.size())
            continue;
        auto& stored = db.cached("SELECT 1 FROM " + db::quoteIdentifier(std::string(parent->name)) + " WHERE " + condition);
        for (const auto& row : plan.rows) {
            stored.reset();
            int position = 0;
            for (const auto i : columns)
                stored.bind(++position, row.values[i]);
            const bool found = stored.step();
            stored.reset(); // a cached statement keeps no read open
            if (!found)
                throw Failure(FailureKind::Refused, rowName(table, row.sheetRow, rowKey(plan, row)) + "所属的" +
                                       std::string(parent->recordName) + "既不在数据包中，也不在库中");
        }
    }
}

// Every row belongs to an enterprise of the enterprise sheet: a row naming
// another would attach to a stored enterprise.
void checkEnterprises(const std::vector<SpreadsheetTable>& plans)
{
    std::set<std::string> carried;
    for (const auto& plan : plans)
        if (plan.table->name == "tz_qiye")
            for (const auto& row : plan.rows)
                carried.insert(row.enterprise);
    for (const auto& plan : plans) {
        if (plan.enterpriseColumn < 0)
            throw Failure(FailureKind::Refused, "交换配置的 " + plan.table->name + " 表没有组织机构代码列，不能导入该表");
        for (const auto& row : plan.rows)
            if (row.enterprise.empty() || !carried.count(row.enterprise))
                throw Failure(FailureKind::Refused, rowName(*plan.table, row.sheetRow, rowKey(plan, row)) +
                                       "所属的企业不在上报表格的企业表中");
    }
}

} // namespace

std::string overwriteQuestion(const std::string& enterpriseName)
{
    return enterpriseName + "的企业信息已经存在,是否覆盖原有信息？";
}

CheckedSpreadsheet readSpreadsheet(const FileImage& workbook, const ExchangeConfiguration& config)
{
    CheckedSpreadsheet checked;
    try {
        const sheets::XlsxReader reader(workbook);
        for (const auto& table : config.tables)
            if (table.exchanged)
                checked.tables.push_back(planTable(table, reader));
    } catch (const sheets::XlsxError& e) {
        throw Failure(e.kind(), workbook.name + ": " + e.what());
    }
    checkEnterprises(checked.tables);
    return checked;
}

void writeSpreadsheet(db::Database& db, const CheckedSpreadsheet& checked, const OverwriteQuestion& ask,
                      ArchiveAccount& account)
{
    std::set<std::string> touched;
    for (const auto& plan : checked.tables)
        writeTable(db, plan, ask, touched, account);
    checkParents(db, checked.tables);
    for (const auto& code : touched)
        model::refreshSbbsOfEnterprise(db, code);
}

void importSpreadsheet(db::Database& db, const std::filesystem::path& workbook, const ExchangeConfiguration& config,
                       const OverwriteQuestion& ask, ArchiveAccount& account)
{
    writeSpreadsheet(db, readSpreadsheet(readFileImage(workbook), config), ask, account);
}

} // namespace veltora::exchange
