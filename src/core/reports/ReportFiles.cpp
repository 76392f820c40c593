/*
 * Turns a laid-out ReportGrid into files. writeReportWorkbook makes one XlsxWriter sheet in a
 * fixed order: the merges and texts above the 总计 row, their heights and print repeat, then the
 * body cells with borders and number formats, then the footer, then the column widths, then close.
 * writeReportCsv writes the rows from 总计 on through CsvFile and commits. The grid must hold its
 * definition, a text for every cell, and a height for each row above the body.
 */
#include "reports/ReportFiles.h"
#include "sheets/XlsxWriter.h"
#include "text/Csv.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace veltora::reports {

namespace {

using sheets::CellFormat;

// The font name for every format written to the workbook.
constexpr const char* kFont = "宋体";

// Display width of a text in character cells: CJK characters take two.
int displayWidth(const std::string& s)
{
    // Counts UTF-8 by lead byte. An ASCII byte takes one cell, a lead byte 0xC0–0xDF takes one, a
    // lead byte from 0xE0 up takes two, and continuation bytes 0x80–0xBF add nothing. For example,
    // "北京" is six bytes with two three-byte leads, so its width is 4.
    int width = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto ch = static_cast<unsigned char>(s[i]);
        if (ch < 0x80)
            width += 1;
        else if (ch >= 0xC0)
            width += ch >= 0xE0 ? 2 : 1; // count a multi-byte sequence once, at its lead byte
    }
    return width;
}

// Succeeds only when strtod consumes the whole text. Empty text is rejected before parsing, and
// "12a" fails because end stops at 'a'.
bool asNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

// Converts pixels to points at 72/96, so 40 pixels become 30 points.
double points(int pixels) { return pixels * 0.75; }

// The first heading row. repeatRows repeats the rows from here up to the one before 总计.
constexpr int kHeadingRow = 3; // below the table number, title and summary-unit rows

} // namespace

std::string reportFooter()
{
    return "汇总人：" + std::string(44, ' ') + "审核人：" + std::string(46, ' ') + "日期：" + std::string(26, ' ');
}

void writeReportWorkbook(const ReportGrid& grid, const fs::path& target)
{
    const ReportDefinition& d = *grid.definition;
    const int columns = grid.columnCount();
    // totalRow is fixedRows, so rows 0 through firstBody-1 are the title block and headings, and
    // the 总计 row is the first body row.
    const int firstBody = grid.totalRow(); // sheet row S, counted from 0
    const int lastRow = grid.rowCount() - 1;

    sheets::XlsxWriter writer(target);
    const int sheet = writer.addSheet("表" + std::to_string(d.table));

    // Each format starts as a copy of the one before it and changes only what differs, so the font
    // name and vertical centring carry through all five formats.
    CellFormat number;
    number.fontName = kFont;
    number.fontSize = 12;
    number.valign = CellFormat::VAlign::Center;
    CellFormat title = number;
    title.fontSize = 16;
    title.bold = true;
    title.align = CellFormat::Align::Center;
    CellFormat unitCaption = number;
    unitCaption.fontSize = d.sheetFontSize;
    unitCaption.align = CellFormat::Align::Left;
    CellFormat unit = unitCaption;
    unit.align = CellFormat::Align::Right;
    CellFormat heading = unitCaption;
    heading.align = CellFormat::Align::Center;
    heading.bold = true;
    heading.wrap = true;
    heading.border = 1;

    // Title block and headings: above row S, what a template would hold.
    auto formatOf = [&](int row, int column) -> const CellFormat& {
        // Row 0 is the table number, row 1 the title, row 2 the caption in column A with the unit
        // format elsewhere, and row 3 onward the bordered, wrapped heading format.
        if (row == 0)
            return number;
        if (row == 1)
            return title;
        if (row == 2)
            return column == 0 ? unitCaption : unit;
        return heading;
    };
    // Marks the cells inside merges so that the loop below leaves them alone. A merge shows the
    // text and format of its top-left cell.
    std::vector<std::vector<bool>> covered(static_cast<std::size_t>(firstBody),
                                          std::vector<bool>(static_cast<std::size_t>(columns)));
    for (const auto& s : grid.spans) {
        if (s.row >= firstBody)
            continue;
        const auto& text = grid.cells[std::size_t(s.row)][std::size_t(s.column)];
        writer.merge(sheet, s.row, s.column, s.row + s.rowSpan - 1, s.column + s.columnSpan - 1, text,
                     formatOf(s.row, s.column));
        for (int r = s.row; r < s.row + s.rowSpan; ++r)
            for (int c = s.column; c < s.column + s.columnSpan; ++c)
                covered[std::size_t(r)][std::size_t(c)] = true;
    }
    for (int r = 0; r < firstBody; ++r)
        for (int c = 0; c < columns; ++c)
            if (!covered[std::size_t(r)][std::size_t(c)])
                writer.writeText(sheet, r, c, grid.cells[std::size_t(r)][std::size_t(c)], formatOf(r, c));
    // Only the rows above the body take their heights from the grid; every body row is set to 27
    // below.
    for (int r = 0; r < firstBody; ++r)
        writer.setRowHeight(sheet, r, points(grid.rowHeights[std::size_t(r)]));
    // With fixedRows 5, for example, rows 3–4 repeat on every printed page.
    writer.repeatRows(sheet, kHeadingRow, firstBody - 1);

    // Body: thin lines under every cell and between the columns from B on,
    // a heavier line under the last row.
    for (int r = firstBody; r <= lastRow; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Each body cell gets a new format. Column A has only a bottom line, and the other
            // columns are fully bordered and centred. On the last row the bottom border is raised
            // to 2 after this, which overrides both cases.
            CellFormat f;
            f.fontName = kFont;
            f.fontSize = d.sheetFontSize;
            f.valign = CellFormat::VAlign::Center;
            if (c == 0) {
                f.bottomBorder = 1;
            } else {
                f.border = 1;
                f.align = CellFormat::Align::Center;
            }
            if (r == lastRow)
                f.bottomBorder = 2;
            const std::string& text = grid.cells[std::size_t(r)][std::size_t(c)];
            // A cell showing "0" gets no number format from the definition, so it displays as a
            // plain 0.
            if (text != "0")
                f.numberFormat = std::string(d.sheetFormats[std::size_t(c)]);
            double value = 0;
            // Column A is always written as text. A value cell is a number only if its whole text
            // parses. Empty cells are written blank but keep their format, so their borders still
            // show.
            if (c > 0 && asNumber(text, value))
                writer.writeNumber(sheet, r, c, value, f);
            else if (text.empty())
                writer.writeBlank(sheet, r, c, f);
            else
                writer.writeText(sheet, r, c, text, f);
        }
        writer.setRowHeight(sheet, r, 27);
    }
    // The footer goes on lastRow + 2, leaving one empty row below the table.
    writer.writeText(sheet, lastRow + 2, 0, reportFooter(), unitCaption);

    // Column A is as wide as the widest label from row 3 on plus 2 cells, and at least 8. For
    // example, "北京市" with the four padding spaces is 10 cells wide, which gives a width of 12.
    int labelWidth = 8;
    for (int r = 3; r <= lastRow; ++r)
        labelWidth = std::max(labelWidth, displayWidth(grid.cells[std::size_t(r)][0]) + 2);
    writer.setColumnWidth(sheet, 0, 0, labelWidth);
    // widths starts at column B, hence c - 1. Each value is divided by 7, so 70 gives a width of
    // 10.
    for (int c = 1; c < columns; ++c)
        writer.setColumnWidth(sheet, c, c, d.widths[std::size_t(c - 1)] / 7.0);
    writer.close();
}

void writeReportCsv(const ReportGrid& grid, const fs::path& target)
{
    text::CsvFile out(target);
    // bodyRows begins at 总计, so the CSV holds no title block or headings.
    for (const auto& row : bodyRows(grid))
        out.line(row);
    out.commit();
}

} // namespace veltora::reports
