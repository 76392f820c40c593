/*
 * Reads the exchange configuration workbook and writes the delivered one. read takes the first
 * sheet as the table list, checks each row marked exchanged against the fixed survey tables, and
 * reads that table's column sheet through readColumnSheet, which checks each name against the
 * survey table's columns. buildConfigurationWorkbook writes the table list from a CSV and one
 * column sheet per listed table from the schema, using typeWord for the words typeOf reads back.
 * Every workbook fault surfaces as a ConfigurationError naming the table, sheet or row.
 */
#include "exchange/ExchangeConfiguration.h"
#include "base/Failure.h"
#include "db/Schema.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"
#include "text/Csv.h"
#include "text/Trim.h"

#include <memory>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace veltora::exchange {

namespace {

const char* const kTableListSheet = "表清单";
// The table list names the six survey tables and a column sheet lists one
// table's columns: a thousand rows is far more than either holds.
const sheets::SheetBounds kTableListBounds{1000, 3};
const sheets::SheetBounds kColumnSheetBounds{1000, 5};
const std::vector<std::string> kColumnSheetHeading = {"字段名", "字段说明", "是否上报", "类型", "是否主键"};

using text::trimmed;

// Only the exact words match; any other word, an empty cell included, gives String, so a misspelt
// type is not reported.
ExchangeType typeOf(const std::string& word)
{
    if (word == "Date")
        return ExchangeType::Date;
    if (word == "Int")
        return ExchangeType::Int;
    if (word == "Float")
        return ExchangeType::Float;
    return ExchangeType::String;
}

// Flag and Whole both become "Int", so a built workbook reads back Int for flags.
std::string typeWord(db::ColumnKind kind)
{
    switch (kind) {
    case db::ColumnKind::DateTime:
        return "Date";
    case db::ColumnKind::Whole:
    case db::ColumnKind::Flag:
        return "Int";
    case db::ColumnKind::Decimal:
        return "Float";
    default:
        return "String";
    }
}

std::vector<ExchangeColumn> readColumnSheet(const sheets::Worksheet& sheet, const db::SurveyTable& survey)
{
    std::vector<ExchangeColumn> columns;
    std::set<std::string> seen;
    // Row 1 is the heading; the row number is kept as sheetRow, and blank rows are skipped rather
    // than ending the sheet.
    for (int r = 2; r <= sheet.lastRow(); ++r) {
        std::string name = trimmed(sheet.cell(r, 1));
        if (name.empty())
            continue;
        if (!survey.column(name))
            throw ConfigurationError("交换配置的 " + std::string(survey.name) + " 表第 " + std::to_string(r) +
                                     " 行列名 " + name + " 不是该表可交换的列");
        if (!seen.insert(name).second)
            throw ConfigurationError("交换配置的 " + std::string(survey.name) + " 表列名 " + name + " 重复");
        // Only the exact text "1" sets the in-spreadsheet and key flags.
        columns.push_back({r, name, trimmed(sheet.cell(r, 2)), trimmed(sheet.cell(r, 3)) == "1",
                           typeOf(trimmed(sheet.cell(r, 4))), trimmed(sheet.cell(r, 5)) == "1"});
    }
    if (columns.empty())
        throw ConfigurationError("交换配置的 " + std::string(survey.name) + " 表没有列");
    return columns;
}

} // namespace

fs::path configurationWorkbook(const fs::path& appDir) { return appDir / "template" / "configuration.xlsx"; }

ExchangeConfiguration ExchangeConfiguration::read(const fs::path& workbook)
{
    if (!fs::exists(workbook))
        throw ConfigurationError("找不到交换配置文件 template/configuration.xlsx");
    // The reader is kept past the try block because each column sheet is fetched from it later.
    std::unique_ptr<sheets::XlsxReader> reader;
    sheets::Worksheet list;
    try {
        reader = std::make_unique<sheets::XlsxReader>(workbook);
        list = reader->sheetAt(0, kTableListBounds);
    } catch (const sheets::XlsxError& e) {
        throw ConfigurationError(std::string("交换配置文件无法读取: ") + e.what(), e.detail());
    }
    ExchangeConfiguration config;
    config.tableListRows = list.lastRow();
    std::set<std::string> seen;
    // The table list has no heading row. Rows not marked "1" are kept too, with no survey and no
    // columns, so tables has one entry per list row.
    for (int r = 1; r <= list.lastRow(); ++r) {
        ExchangeTable table{trimmed(list.cell(r, 1)), trimmed(list.cell(r, 2)), trimmed(list.cell(r, 3)) == "1", nullptr, {}};
        if (table.exchanged) {
            table.survey = db::findSurveyTable(table.name);
            if (!table.survey)
                throw ConfigurationError("交换配置表清单第 " + std::to_string(r) + " 行的表 " + table.name +
                                         " 不是可交换的数据表");
            if (!seen.insert(table.name).second)
                throw ConfigurationError("交换配置表清单中的表 " + table.name + " 重复");
            // Right after the first exchanged table is inserted, seen holds one name, so this
            // requires that table to be tz_qiye; unmarked rows may come before it.
            if (seen.size() == 1 && table.name != "tz_qiye")
                throw ConfigurationError("交换配置表清单必须先列出 tz_qiye");
            if (table.caption.empty())
                throw ConfigurationError("交换配置表清单中的表 " + table.name + " 没有工作表名称");
            std::optional<sheets::Worksheet> sheet;
            try {
                sheet = reader->sheet(table.name, kColumnSheetBounds);
            } catch (const sheets::XlsxError& e) {
                throw ConfigurationError(std::string("交换配置文件无法读取: ") + e.what(), e.detail());
            }
            // A missing sheet comes back empty, not as an XlsxError.
            if (!sheet)
                throw ConfigurationError("交换配置文件缺少工作表 " + table.name);
            table.columns = readColumnSheet(*sheet, *table.survey);
        }
        config.tables.push_back(std::move(table));
    }
    if (seen.empty())
        throw ConfigurationError("交换配置表清单没有要交换的表");
    return config;
}

void buildConfigurationWorkbook(const fs::path& tableList, const fs::path& target)
{
    auto rows = text::readCsvFile(tableList);
    sheets::XlsxWriter writer(target);
    const int listSheet = writer.addSheet(kTableListSheet);
    sheets::CellFormat textFormat;
    textFormat.numberFormat = "@";
    std::vector<const db::SurveyTable*> listed;
    int row = 0;
    // Index 0 is the CSV header; short lines and lines without a table name are skipped, while an
    // unknown table name stops the build.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto& line = rows[i];
        if (line.size() < 3 || line[0].empty())
            continue;
        const auto* survey = db::findSurveyTable(line[0]);
        if (!survey)
            throw internalFailure(tableList.string() + ": not a survey table: " + line[0]);
        // Number format "@" keeps the three fields as text in the sheet.
        for (int c = 0; c < 3; ++c)
            writer.writeText(listSheet, row, c, line[static_cast<std::size_t>(c)], textFormat);
        ++row;
        listed.push_back(survey);
    }
    writer.setColumnWidth(listSheet, 0, 1, 16);
    // Each listed table gets a column sheet, whether exchanged or not.
    for (const auto* survey : listed) {
        const int sheet = writer.addSheet(std::string(survey->name));
        writer.repeatRows(sheet, 0, 0);
        for (std::size_t c = 0; c < kColumnSheetHeading.size(); ++c)
            writer.writeText(sheet, 0, static_cast<int>(c), kColumnSheetHeading[c], textFormat);
        int r = 1;
        // Every column is written as in-spreadsheet "1"; its key flag is "1" when its name is
        // among the survey table's key columns.
        for (const auto& column : survey->columns) {
            bool key = false;
            for (auto k : survey->key)
                key = key || k == column.name;
            writer.writeText(sheet, r, 0, std::string(column.name), textFormat);
            writer.writeText(sheet, r, 1, std::string(column.caption), textFormat);
            writer.writeText(sheet, r, 2, "1", textFormat);
            writer.writeText(sheet, r, 3, typeWord(column.kind), textFormat);
            writer.writeText(sheet, r, 4, key ? "1" : "0", textFormat);
            ++r;
        }
        writer.setColumnWidth(sheet, 0, 1, 18);
    }
    writer.close();
}

} // namespace veltora::exchange
