#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace veltora::search {

// One searchable column: the label the item list shows, the column name
// (always a column of the searched survey table) and its kind: 0 text,
// any other whole number numeric.
struct SearchItem {
    std::string label;
    std::string column;
    int kind = 0;

    bool numeric() const { return kind != 0; }
};

struct SearchCatalogue {
    std::string table;
    std::vector<SearchItem> items; // in sheet row order

    const SearchItem* find(std::string_view column) const;
};

// template/searchConfig.xlsx under the program folder.
std::filesystem::path searchCatalogueWorkbook(const std::filesystem::path& appDir);

// Reads the sheet named after `table` (rows from 1: A column, B label, C
// kind). Reading stops at the first row it cannot use (a kind that is not a
// whole number, a column the survey table does not have) and keeps the items
// read so far; a missing workbook or sheet gives no items. Never throws.
SearchCatalogue readSearchCatalogue(const std::filesystem::path& workbook, const std::string& table);

// Writes the delivered catalogue from `columnList` (CSV: table, column,
// label), the kinds taken from the survey schema.
void buildSearchCatalogueWorkbook(const std::filesystem::path& columnList, const std::filesystem::path& target);

} // namespace veltora::search
