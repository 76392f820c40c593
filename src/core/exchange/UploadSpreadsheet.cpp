/*
 * Writes the upload workbook with one sheet per exchanged table, header captions in row 0 and one
 * text-formatted row per record. Every configured column is selected so that statement column i
 * matches table.columns[i]. Only columns flagged for the spreadsheet are written, at column
 * sheetRow - 1. Values go through cellText and, for dates, dateText. Padding sheets "SheetN" are
 * added afterwards until the sheet count reaches tableListRows.
 */
#include "exchange/UploadSpreadsheet.h"
#include "db/Database.h"
#include "exchange/ExchangeConfiguration.h"
#include "sheets/XlsxWriter.h"

#include <cstdio>
#include <set>

namespace veltora::exchange {

namespace {

// Picks by the db::Value alternative index: NULL gives "", integers are written in full, and
// doubles get up to 15 significant digits. So 0.1 + 0.2 gives "0.3" and 1e20 gives "1e+20";
// anything else is read as text.
std::string cellText(const db::Statement& row, int column)
{
    switch (row.value(column).index()) {
    case 0:
        return {};
    case 1:
        return std::to_string(std::get<std::int64_t>(row.value(column)));
    case 2: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.15g", std::get<double>(row.value(column)));
        return buffer;
    }
    default:
        return row.text(column);
    }
}

// Stored date-times are "yyyy-MM-dd HH:mm:ss" already; a date alone gets midnight.
std::string dateText(std::string text)
{
    // Only a 10-character value with dashes at 4 and 7 gains " 00:00:00"; longer values and ""
    // pass unchanged.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-')
        text += " 00:00:00";
    return text;
}

} // namespace

void writeUploadSpreadsheet(db::Database& db, const ExchangeConfiguration& config, const std::filesystem::path& target)
{
    sheets::XlsxWriter writer(target);
    sheets::CellFormat text;
    text.numberFormat = "@";
    std::set<std::string> names;
    for (const auto& table : config.tables) {
        if (!table.exchanged)
            continue;
        const int sheet = writer.addSheet(table.caption);
        writer.repeatRows(sheet, 0, 0);
        // Captions are remembered so padding sheets never take a name already used.
        names.insert(table.caption);
        std::string columns;
        for (const auto& column : table.columns) {
            columns += (columns.empty() ? "" : ", ") + db::quoteIdentifier(column.name);
            if (column.inSpreadsheet)
                writer.writeText(sheet, 0, column.sheetRow - 1, column.caption, text);
        }
        // Identifiers come from the fixed survey lists, checked when the configuration was read.
        auto records = db.prepare("SELECT " + columns + " FROM " + db::quoteIdentifier(table.name) + " ORDER BY rowid");
        // Records start at 0-based row 1, directly under the caption row.
        int row = 1;
        while (records.step()) {
            writer.setRowHeight(sheet, row, 14.25);
            for (std::size_t i = 0; i < table.columns.size(); ++i) {
                const auto& column = table.columns[i];
                if (!column.inSpreadsheet)
                    continue;
                std::string value = cellText(records, static_cast<int>(i));
                if (column.type == ExchangeType::Date)
                    value = dateText(std::move(value));
                // Empty values, NULLs included, leave the cell absent instead of writing an empty
                // text cell.
                if (!value.empty())
                    writer.writeText(sheet, row, column.sheetRow - 1, value, text);
            }
            ++row;
        }
    }
    // n counts up past names already taken. With 3 captions and tableListRows 5, Sheet1 and Sheet2
    // are added; if a caption is "Sheet1", Sheet2 and Sheet3 are added instead. Nothing is added
    // when the captions already reach the count.
    for (int n = 1; static_cast<int>(names.size()) < config.tableListRows; ++n)
        if (names.insert("Sheet" + std::to_string(n)).second)
            writer.addSheet("Sheet" + std::to_string(n));
    writer.close();
}

} // namespace veltora::exchange
