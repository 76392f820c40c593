#pragma once
#include "base/AtomicFile.h"
#include "shell/RunContext.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::reports {

// One listed cargo position or tank with the names and codes of its
// enterprise, depot, warehouse (or tank), bay and position. Values as
// stored: empty where a partner record is missing.
struct CodeComparisonRow {
    std::string sheng, shi, xian, qymc, kdmc, kdbm, cfmc, cfbm, ajmc, ajbh, hwmc, hwbh;
    std::string wholeCode; // depot qyzzjgdm + kdbm + cfbm + ajbh ("000" when missing) + hwbh; tanks + "00001"
    bool tank = false;
};

// Which positions to list. An empty province lists every position in the
// order the database returns them; otherwise the non-empty region names
// and the organisation (yqmc) restrict the list, sorted by the depot's
// enterprise code, depot code, positions before tanks, and whole code.
struct CodeComparisonFilter {
    std::string province, city, county;
    std::string organisation;
};

// Hands every listed row to `visit` as the query returns it, so a caller that
// writes them out keeps none; the row is reused between calls.
void forEachCodeComparisonRow(db::Database& db, const CodeComparisonFilter& filter,
                              const std::function<void(const CodeComparisonRow&)>& visit);
std::vector<CodeComparisonRow> codeComparisonRows(db::Database& db, const CodeComparisonFilter& filter);

// The filter of a query at summary level `hzjb` with the three region texts shown.
CodeComparisonFilter codeComparisonFilter(const std::string& hzjb, const std::string& province,
                                          const std::string& city, const std::string& county);

// The filter of a whole summary scope (the command line's choice): national
// lists everything; a province, city or county its own positions; an
// organisation its positions in its province.
CodeComparisonFilter scopeFilter(const shell::SummaryScope& scope);

// The three region lists of the window at a summary level: the names each
// list offers and whether the user may change it. A list shows its first name.
struct RegionChoices {
    std::vector<std::string> provinces, cities, counties;
    bool provinceEnabled = false, cityEnabled = false, countyEnabled = false;
};
RegionChoices initialRegionChoices(db::Database& db, const shell::SummaryScope& scope);
// The cities of a province (by name) and the counties of a city; empty when the name matches no region.
std::vector<std::string> citiesOfProvince(db::Database& db, const std::string& province);
std::vector<std::string> countiesOfCity(db::Database& db, const std::string& province, const std::string& city);

inline constexpr int kCodeComparisonColumns = 14;
const std::array<const char*, kCodeComparisonColumns>& codeComparisonHeadings();

// The 14 cells of a grid line as the window shows them: names and the whole
// code between two blanks on either side.
std::array<std::string, kCodeComparisonColumns> codeComparisonCells(const CodeComparisonRow& row, int serial);

// The list as UTF-8 CSV: the headings, then one line a row with its serial
// number, written out in blocks as rows are added; the file appears only
// on commit(), which returns the number of rows.
class CodeComparisonCsv {
public:
    explicit CodeComparisonCsv(const std::filesystem::path& file);
    void add(const CodeComparisonRow& row);
    std::size_t commit();

private:
    template <class Cells>
    void line(const Cells& cells);

    AtomicFile out_;
    std::string pending_;
    std::size_t rows_ = 0;
};

// Streams the rows of a filter into a CSV file; memory stays that of one
// block of lines however many rows there are. Returns the number of rows.
std::size_t writeCodeComparisonCsv(db::Database& db, const CodeComparisonFilter& filter,
                                   const std::filesystem::path& file);

// A workbook with the title, the summary unit line, headings and one line a
// position (text cells, so codes keep their leading zeros); it appears only
// when complete.
void writeCodeComparisonWorkbook(const std::vector<CodeComparisonRow>& rows, const std::string& title,
                                 const std::string& summaryUnitCaption, const std::filesystem::path& file);

} // namespace veltora::reports
