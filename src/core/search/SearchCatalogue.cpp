/*
 * Writes and reads the workbook that lists which columns of each survey table can be searched.
 * buildSearchCatalogueWorkbook turns a CSV column list into one sheet per table, each row holding
 * column, label and a kind taken from the schema. readSearchCatalogue reads such a sheet back into
 * SearchItems, checking each column against the survey table. SearchCatalogue::find then looks the
 * items up by column name when a condition is turned into SQL.
 */
#include "search/SearchCatalogue.h"
#include "base/Failure.h"
#include "db/Schema.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"
#include "text/Csv.h"

#include <charconv>
#include <map>
#include <stdexcept>

namespace fs = std::filesystem;

namespace veltora::search {

namespace {

// 0 for columns compared as text, 1 for whole numbers, 2 for decimals.
int kindOf(db::ColumnKind kind)
{
    switch (kind) {
    case db::ColumnKind::Whole:
    case db::ColumnKind::Flag:
        // Flags count as whole numbers, so they are searched with numeric comparisons.
        return 1;
    case db::ColumnKind::Decimal:
        return 2;
    default:
        // Every other column kind is searched as text.
        return 0;
    }
}

bool wholeNumber(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot parse, so "12a" fails because ptr stops
    // before end.
    return ec == std::errc() && ptr == end && !text.empty();
}

} // namespace

const SearchItem* SearchCatalogue::find(std::string_view column) const
{
    // A linear scan returns the first item with that column, so a repeated column finds its
    // earlier row.
    for (const auto& item : items)
        if (item.column == column)
            return &item;
    return nullptr;
}

fs::path searchCatalogueWorkbook(const fs::path& appDir) { return appDir / "template" / "searchConfig.xlsx"; }

SearchCatalogue readSearchCatalogue(const fs::path& workbook, const std::string& table)
{
    SearchCatalogue catalogue;
    catalogue.table = table;
    const auto* survey = db::findSurveyTable(table);
    // An unknown table gives an empty catalogue without opening the workbook.
    if (!survey)
        return catalogue;
    try {
        // A table's sheet lists some of its columns: label, column, kind.
        const sheets::XlsxReader reader(workbook);
        const auto sheet = reader.sheet(table, {1000, 3});
        if (!sheet)
            return catalogue;
        for (int row = 1; row <= sheet->lastRow(); ++row) {
            // Column B holds the label and column A the column name, the order the writer uses.
            SearchItem item{sheet->cell(row, 2), sheet->cell(row, 1), 0};
            if (!wholeNumber(sheet->cell(row, 3), item.kind) || !survey->column(item.column))
                break;
            catalogue.items.push_back(std::move(item));
        }
    } catch (const std::exception&) {
        // An unreadable workbook leaves the items read so far.
    }
    return catalogue;
}

void buildSearchCatalogueWorkbook(const fs::path& columnList, const fs::path& target)
{
    const auto rows = text::readCsvFile(columnList);
    std::vector<std::string> tables;
    std::map<std::string, std::vector<std::vector<std::string>>> byTable;
    // Row 0 of the CSV is a heading and is skipped; rows with fewer than three fields or no table
    // name are ignored.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto& line = rows[i];
        if (line.size() < 3 || line[0].empty())
            continue;
        const auto* survey = db::findSurveyTable(line[0]);
        const auto* column = survey ? survey->column(line[1]) : nullptr;
        if (!column)
            throw Failure(FailureKind::Corrupt, columnList.string() + ": not a survey column: " + line[0] + "." + line[1]);
        // tables keeps the order in which tables first appear, which the map alone would lose by
        // sorting them by name.
        if (!byTable.count(line[0]))
            tables.push_back(line[0]);
        // An empty label falls back to the schema's caption for the column.
        byTable[line[0]].push_back({line[1], line[2].empty() ? std::string(column->caption) : line[2],
                                    std::to_string(kindOf(column->kind))});
    }
    sheets::XlsxWriter writer(target);
    for (const auto& table : tables) {
        const int sheet = writer.addSheet(table);
        int r = 0;
        for (const auto& item : byTable[table]) {
            writer.writeText(sheet, r, 0, item[0]);
            writer.writeText(sheet, r, 1, item[1]);
            // The kind was stored as text from kindOf, so stoi reads back 0, 1 or 2.
            writer.writeNumber(sheet, r, 2, std::stoi(item[2]));
            ++r;
        }
        writer.setColumnWidth(sheet, 0, 1, 20);
    }
    writer.close();
}

} // namespace veltora::search
