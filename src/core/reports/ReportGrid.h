#pragma once
#include "reports/ReportDefinition.h"
#include "reports/ReportEngine.h"
#include "shell/RunContext.h"

#include <string>
#include <vector>

namespace veltora::reports {

struct GridSpan {
    int row, column, rowSpan, columnSpan;
};

// The whole table as the report window shows it and the workbook and CSV
// files write it: rows 0–2 the title block, then the heading rows, the 总计
// row and one row per result row.
struct ReportGrid {
    const ReportDefinition* definition = nullptr;
    std::vector<std::vector<std::string>> cells; // [row][column]
    std::vector<RowKind> bodyKinds;              // kind of each result row
    std::vector<GridSpan> spans;
    std::vector<int> rowHeights;                 // pixels

    int columnCount() const { return definition->columnCount(); }
    int rowCount() const { return int(cells.size()); }
    int totalRow() const { return definition->fixedRows; } // the 总计 row
    int firstResultRow() const { return totalRow() + 1; }
};

inline constexpr int kDefaultRowHeight = 21;
inline constexpr const char* kLabelPadding = "    "; // appended to every result label

// The texts of title row 1: sheng + shi + xian + the report title.
std::string regionTitle(const shell::SummaryScope& scope, const std::string& reportTitle);

// Lays out the grid of a table: title rows, headings with their merges, the
// 总计 row with the totals and the result rows shown by value kind.
ReportGrid makeReportGrid(const ReportDefinition& definition, const std::string& regionTitle,
                          const std::string& summaryUnitCaption, const std::vector<ReportRow>& rows);

// The body rows (总计 first, then every result row), every cell as the grid shows it.
std::vector<std::vector<std::string>> bodyRows(const ReportGrid& grid);

// The file name offered when a table is saved, without extension:
// "<scope name><title>(mm-dd)".
std::string proposedFileName(const shell::SummaryScope& scope, const std::string& reportTitle, int month, int day);

} // namespace veltora::reports
