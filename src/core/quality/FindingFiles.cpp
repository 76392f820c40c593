/*
 * Writes findings to a UTF-8 CSV file or to a workbook of one sheet. Both go through findingCells,
 * so each finding gives the same eleven cells under kFindingColumns. Both take their findings from
 * inRuleOrder, so the rows follow the order of the rules file.
 */
#include "quality/FindingFiles.h"
#include "quality/QualityCheck.h"
#include "sheets/XlsxWriter.h"
#include "text/Csv.h"

namespace veltora::quality {

std::array<std::string, 11> findingCells(const Finding& f)
{
    // The cells follow kFindingColumns: the rule id and title, the severity, the table and record
    // caption, the three key parts, the column and its caption, then the message with its detail.
    return {f.ruleId(),
            f.title(),
            std::string(severityText(f.severity())),
            f.table(),
            std::string(f.recordCaption()),
            f.qyzzjgdm,
            f.kdbm,
            f.code,
            std::string(f.column),
            f.column.empty() ? std::string() : std::string(f.columnCaption()),
            f.message()};
}

void writeFindingsCsv(const std::vector<Finding>& findings, const std::filesystem::path& target)
{
    text::CsvFile out(target);
    out.line(kFindingColumns);
    for (const Finding* f : inRuleOrder(findings))
        out.line(findingCells(*f));
    out.commit();
}

void writeFindingsWorkbook(const std::vector<Finding>& findings, const std::filesystem::path& target)
{
    sheets::XlsxWriter book(target);
    const int sheet = book.addSheet("数据质量检查");
    // Row 0, the heading, is marked to repeat at the top of every printed page.
    book.repeatRows(sheet, 0, 0);
    sheets::CellFormat heading;
    heading.bold = true;
    sheets::CellFormat textCell;
    // The "@" number format keeps the cells as text, so codes with leading zeros or long digit
    // strings are not turned into numbers.
    textCell.numberFormat = std::string("@"); // assigning the literal trips a false -Wrestrict of GCC 12 under ASan
    for (std::size_t c = 0; c < kFindingColumns.size(); ++c)
        book.writeText(sheet, 0, int(c), std::string(kFindingColumns[c]), heading);
    // One width per column, in kFindingColumns order; the message column is the widest at 70.
    constexpr double widths[] = {20, 20, 6, 12, 6, 12, 10, 14, 12, 14, 70};
    for (int c = 0; c < int(std::size(widths)); ++c)
        book.setColumnWidth(sheet, c, c, widths[c]);
    // Findings start on the row under the heading.
    int row = 1;
    for (const Finding* f : inRuleOrder(findings)) {
        const auto cells = findingCells(*f);
        // Empty cells are not written at all, so they stay blank rather than holding empty text.
        for (std::size_t c = 0; c < cells.size(); ++c)
            if (!cells[c].empty())
                book.writeText(sheet, row, int(c), cells[c], textCell);
        ++row;
    }
    book.close();
}

} // namespace veltora::quality
