#include "exchange/SpreadsheetImport.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Value.h"
#include "exchange/ExchangeConfiguration.h"
#include "model/Sbbs.h"
#include "sheets/XlsxReader.h"
#include "text/Trim.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>

namespace veltora::exchange {

namespace {

const char* const kEnterpriseTables[] = {"tz_qiye", "tz_kudian", "tz_cangfang", "tz_aojian", "tz_huowei", "tz_youguan"};

using text::trimmed;

bool parseNumber(const std::string& text, db::Value& out)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    long long whole = std::strtoll(text.c_str(), &end, 10);
    if (*end == '\0' && errno == 0) {
        out = static_cast<std::int64_t>(whole);
        return true;
    }
    errno = 0;
    double decimal = std::strtod(text.c_str(), &end);
    if (*end == '\0' && errno == 0) {
        out = decimal;
        return true;
    }
    return false;
}

// One data row ready to write: a value per configured column.
struct DataRow {
    int sheetRow;
    std::vector<db::Value> values;
    std::string enterprise; // qyzzjgdm cell, when the table has that column
};

struct TablePlan {
    const ExchangeTable* table;
    std::vector<DataRow> rows;
    int enterpriseColumn = -1; // index of qyzzjgdm among the columns
};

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

TablePlan planTable(const ExchangeTable& table, const sheets::XlsxReader& workbook)
{
    TablePlan plan{&table, {}};
    bool hasKey = false;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        hasKey = hasKey || table.columns[i].key;
        if (table.columns[i].name == "qyzzjgdm")
            plan.enterpriseColumn = static_cast<int>(i);
    }
    if (!hasKey)
        throw SpreadsheetError("交换配置的 " + table.name + " 表没有标为主键的列，不能导入该表");
    const auto sheet = workbook.sheet(table.caption, uploadSheetBounds(table));
    if (!sheet)
        throw SpreadsheetError("上报表格缺少工作表 " + table.caption);
    for (int d = 2; d <= sheet->lastRow(); ++d) {
        DataRow row{d, {}, {}};
        bool any = false;
        for (const auto& column : table.columns) {
            std::string text = trimmed(sheet->cell(d, column.sheetRow));
            any = any || !text.empty();
            db::Value value;
            switch (column.type) {
            case ExchangeType::Int:
            case ExchangeType::Float:
                if (!text.empty() && !parseNumber(text, value))
                    throw SpreadsheetError("工作表 " + table.caption + " 第 " + std::to_string(d) + " 行的 " +
                                           column.name + " 不是数字: " + text);
                break;
            case ExchangeType::Date:
                if (!text.empty())
                    value = text;
                break;
            case ExchangeType::String:
                value = sheet->cell(d, column.sheetRow);
                break;
            }
            row.values.push_back(std::move(value));
        }
        if (!any)
            continue;
        for (std::size_t i = 0; i < table.columns.size(); ++i)
            if (table.columns[i].key && trimmed(sheet->cell(d, table.columns[i].sheetRow)).empty())
                throw SpreadsheetError("工作表 " + table.caption + " 第 " + std::to_string(d) + " 行缺少主键 " +
                                       table.columns[i].name);
        if (plan.enterpriseColumn >= 0)
            row.enterprise = trimmed(sheet->cell(d, table.columns[static_cast<std::size_t>(plan.enterpriseColumn)].sheetRow));
        plan.rows.push_back(std::move(row));
    }
    return plan;
}

void writeTable(db::Database& db, const TablePlan& plan, const OverwriteQuestion& ask, std::set<std::string>& touched)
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
    auto update = db.prepare("UPDATE " + quotedTable + " SET " + assignments + " WHERE " + condition);
    auto insert = db.prepare("INSERT INTO " + quotedTable + " (" + names + ") VALUES (" + marks + ")");
    const bool enterprises = table.name == "tz_qiye" && plan.enterpriseColumn >= 0;
    for (const auto& row : plan.rows) {
        if (enterprises) {
            auto existing = db.prepare("SELECT * FROM tz_qiye WHERE qyzzjgdm = ?");
            existing.bind(1, row.enterprise);
            if (existing.step() && !ask(overwriteQuestion(existing.text(1))))
                continue;
            for (const char* t : kEnterpriseTables)
                db.prepare(std::string("DELETE FROM ") + t + " WHERE qyzzjgdm = ?").bind(1, row.enterprise).run();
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
    }
}

} // namespace

std::string overwriteQuestion(const std::string& enterpriseName)
{
    return enterpriseName + "的企业信息已经存在,是否覆盖原有信息？";
}

std::vector<std::string> importSpreadsheet(db::Database& db, const std::filesystem::path& workbook,
                                           const ExchangeConfiguration& config, const OverwriteQuestion& ask)
{
    std::vector<TablePlan> plans;
    try {
        const sheets::XlsxReader reader(workbook);
        for (const auto& table : config.tables)
            if (table.exchanged)
                plans.push_back(planTable(table, reader));
    } catch (const sheets::XlsxError& e) {
        throw SpreadsheetError(workbook.filename().string() + ": " + e.what());
    }
    std::set<std::string> touched;
    try {
        for (const auto& plan : plans)
            writeTable(db, plan, ask, touched);
        for (const auto& code : touched)
            model::refreshSbbsOfEnterprise(db, code);
    } catch (const db::Error& e) {
        throw SpreadsheetError(workbook.filename().string() + ": " + e.what());
    }
    return {touched.begin(), touched.end()};
}

} // namespace veltora::exchange
