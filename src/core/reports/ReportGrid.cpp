/*
 * Lays out a table as text cells. makeReportGrid fills the title block and headings from the
 * definition, fills the 总计 row from totalTexts, then appends one row per ReportRow, rendered by
 * cellText. The grid keeps a pointer to the definition, so the definition must outlive it.
 * bodyKinds and the row heights grow with each appended result row.
 */
#include "reports/ReportGrid.h"
#include "reports/ReportValues.h"
#include "reports/SummaryLevel.h"

#include <cstdio>

namespace veltora::reports {

std::string regionTitle(const shell::SummaryScope& scope, const std::string& reportTitle)
{
    // Plain concatenation, so empty scope parts drop out; for example, an empty shi and xian leave
    // sheng followed by the title.
    return scope.sheng + scope.shi + scope.xian + reportTitle;
}

ReportGrid makeReportGrid(const ReportDefinition& d, const std::string& title, const std::string& unitCaption,
                          const std::vector<ReportRow>& rows)
{
    ReportGrid g;
    g.definition = &d;
    const int columns = d.columnCount();
    const int fixed = d.fixedRows;
    // fixedRows title and heading rows, plus the 总计 row at index fixed.
    g.cells.assign(std::size_t(fixed + 1), std::vector<std::string>(std::size_t(columns)));

    g.cells[0][0] = "表 " + std::to_string(d.table);
    g.spans.push_back({0, 0, 1, columns});
    g.cells[1][0] = title;
    g.spans.push_back({1, 0, 1, columns});
    g.cells[2][0] = unitCaption;
    // For example, with 8 columns and unitColumn 6, the caption spans columns 0–5 and the unit
    // text spans 6–7. A unit text in a single column needs no span.
    g.spans.push_back({2, 0, 1, d.unitColumn});
    g.cells[2][std::size_t(d.unitColumn)] = std::string(d.unitText);
    if (columns - d.unitColumn > 1)
        g.spans.push_back({2, d.unitColumn, 1, columns - d.unitColumn});
    for (const auto& h : d.headings) {
        g.cells[std::size_t(h.row)][std::size_t(h.column)] = std::string(h.text);
        if (h.rowSpan > 1 || h.columnSpan > 1)
            g.spans.push_back({h.row, h.column, h.rowSpan, h.columnSpan});
    }

    auto& total = g.cells[std::size_t(fixed)];
    total[0] = "总计";
    const auto totals = totalTexts(d, rows);
    // totals[c] belongs to grid column c + 1, because column 0 holds the label.
    for (std::size_t c = 0; c < totals.size(); ++c)
        total[c + 1] = totals[c];

    // Indexing row 3, and row 4 when row4Tall is set, needs fixedRows of at least 4, or 5 when
    // row4Tall is set.
    g.rowHeights.assign(std::size_t(fixed + 1), 30);
    g.rowHeights[0] = 50;
    g.rowHeights[3] = 40;
    if (d.row4Tall)
        g.rowHeights[4] = 50;

    for (const auto& row : rows) {
        std::vector<std::string> cells(static_cast<std::size_t>(columns));
        cells[0] = row.label + kLabelPadding;
        // Extra values are dropped and missing ones leave empty cells, so a heading row shows only
        // its label.
        for (std::size_t c = 0; c < row.values.size() && c + 1 < cells.size(); ++c)
            cells[c + 1] = cellText(d.columns[c].kind, row.values[c]);
        g.cells.push_back(std::move(cells));
        g.bodyKinds.push_back(row.kind);
        g.rowHeights.push_back(kDefaultRowHeight);
    }
    return g;
}

std::vector<std::vector<std::string>> bodyRows(const ReportGrid& grid)
{
    return {grid.cells.begin() + grid.totalRow(), grid.cells.end()};
}

std::string proposedFileName(const shell::SummaryScope& scope, const std::string& reportTitle, int month, int day)
{
    char date[16];
    // Two digits each, so month 3 and day 7 give "03-07".
    std::snprintf(date, sizeof date, "%02d-%02d", month, day);
    return scopeName(scope) + reportTitle + "(" + date + ")";
}

} // namespace veltora::reports
