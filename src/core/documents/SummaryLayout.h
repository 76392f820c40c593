#pragma once
#include "documents/FormSheet.h"

#include <string_view>
#include <utility>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::documents {

// A block of the cross tables on the enterprise and depot sheets: rows of
// the enterprise's (or depot's) warehouses or tanks grouped by a code, or one
// sum per flag column. Rows and columns count from 1.
struct CrossBlock {
    enum class Source { Warehouses, Tanks };
    enum class Grouping { CodeTable, Column, Flags };

    std::string_view title;
    Source source;
    Grouping grouping;
    std::string_view codeTable;  // Grouping::CodeTable
    std::string_view codeColumn; // grouped column (CodeTable, Column)
    int countRow;                // 0 when the block has no count
    int sumRow;                  // 0 when the block has no capacity sum
    std::vector<std::pair<std::string_view, int>> columns; // code (or flag column) → sheet column
    std::string_view excludedCode{};
    int labelColumn = 8; // title above, measure names beside the rows
    int headRow = 0;     // the row of the code captions; 0: the row above the first value row

    int captionRow() const { return headRow ? headRow : (countRow ? countRow : sumRow) - 1; }
};

const std::vector<CrossBlock>& crossBlocks();

// The indicator rows of column D (rows 10–32) and of column G (rows 9–25).
const std::vector<std::pair<int, std::string_view>>& indicatorRowsD();
const std::vector<std::pair<int, std::string_view>>& indicatorRowsG(bool depotSheet);

// The fixed layout of the five sheets; captions of code columns come from
// the code tables of `db`.
FormSheet indicatorSheetLayout(db::Database& db, bool depotSheet);
FormSheet positionListLayout();
FormSheet warehouseListLayout();
FormSheet tankListLayout();

// Names of the generated sheets.
inline constexpr std::string_view kEnterpriseSheetName = "企业汇总表";
inline constexpr std::string_view kDepotSheetName = "库区汇总表";
inline constexpr std::string_view kPositionListName = "货位及油罐清单";
inline constexpr std::string_view kWarehouseListName = "仓房清单";
inline constexpr std::string_view kTankListName = "油罐清单";

// Formats shared by layout and filling.
sheets::CellFormat boxFormat(bool text = false);

} // namespace veltora::documents
