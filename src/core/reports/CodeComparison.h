#pragma once
#include "shell/RunContext.h"

#include <array>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::reports {

// Where a listed row stands in the list: the codes of its own record —
// enterprise, depot, then for a cargo position its warehouse, bay and
// position, for a tank its tank code (in `warehouse`). `complete` is false
// when one of them is NULL (such a row cannot mark where a page starts).
struct CodeComparisonKey {
    std::string enterprise, depot;
    bool tank = false;
    std::string warehouse, bay, position;
    bool complete = true;
};

// One listed cargo position or tank with the names and codes of its
// enterprise, depot, warehouse (or tank), bay and position. Values as
// stored: empty where a partner record is missing.
struct CodeComparisonRow {
    std::string sheng, shi, xian, qymc, kdmc, kdbm, cfmc, cfbm, ajmc, ajbh, hwmc, hwbh;
    std::string wholeCode; // depot qyzzjgdm + kdbm + cfbm + ajbh ("000" when missing) + hwbh; tanks + "00001"
    bool tank = false;
    CodeComparisonKey key;
};

// Which positions to list. An empty province lists every position and tank;
// otherwise the non-empty region names and the organisation (yqmc) restrict
// the list to the records of the enterprises they name (a cargo position
// reaches its enterprise through its warehouse record).
struct CodeComparisonFilter {
    std::string province, city, county;
    std::string organisation;
};

// The filter of a query at summary level `hzjb` with the three region texts shown.
CodeComparisonFilter codeComparisonFilter(const std::string& hzjb, const std::string& province,
                                          const std::string& city, const std::string& county);

// The filter of a whole summary scope (the command line's choice): national
// lists everything; a province, city or county its own positions; an
// organisation its positions in its province.
CodeComparisonFilter scopeFilter(const shell::SummaryScope& scope);

// The three region lists of the window at a summary level: the names each
// list offers and whether the user may change it (the window then puts 全部,
// the whole region above, before the names).
struct RegionChoices {
    std::vector<std::string> provinces, cities, counties;
    bool provinceEnabled = false, cityEnabled = false, countyEnabled = false;
};
RegionChoices initialRegionChoices(db::Database& db, const shell::SummaryScope& scope);
// The cities of a province (by name) and the counties of a city; empty when the name matches no region.
std::vector<std::string> citiesOfProvince(db::Database& db, const std::string& province);
std::vector<std::string> countiesOfCity(db::Database& db, const std::string& province, const std::string& city);

// The list's title after the region's name, in the window and its files.
inline constexpr const char* kCodeComparisonTitle = "Veltora汇总表--代码对照表";

inline constexpr int kCodeComparisonColumns = 14;
const std::array<const char*, kCodeComparisonColumns>& codeComparisonHeadings();

// The 14 cells of a grid line as the window shows them: names and the whole
// code between two blanks on either side.
std::array<std::string, kCodeComparisonColumns> codeComparisonCells(const CodeComparisonRow& row, int serial);

} // namespace veltora::reports
