/*
 * Holds a worksheet as a map from (row, column) to value and format, plus lists of merges, widths,
 * row heights and repeated rows, and replays them into an XlsxWriter in writeTo. Layout calls
 * (frame, caption, merge) set formats and captions; value() then fills cells while keeping each
 * cell's format. writeTo converts the 1-based positions to the writer's 0-based ones, writes
 * merges first, and then writes each cell outside every merge.
 */
#include "documents/FormSheet.h"

#include <set>

namespace veltora::documents {

void FormSheet::frame(int firstRow, int firstCol, int lastRow, int lastCol, const sheets::CellFormat& format)
{
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            cells_[{r, c}].format = format;
}

void FormSheet::caption(int row, int col, const std::string& text, const sheets::CellFormat& format)
{
    // Replaces both value and format, unlike value(), which keeps the format.
    cells_[{row, col}] = {db::Value(text), format};
}

void FormSheet::merge(int firstRow, int firstCol, int lastRow, int lastCol, const std::string& text,
                      const sheets::CellFormat& format)
{
    // A merge frames its whole rectangle first, so its first cell always exists when writeTo looks
    // it up with at().
    frame(firstRow, firstCol, lastRow, lastCol, format);
    // Empty text leaves any value already in the first cell.
    if (!text.empty())
        cells_[{firstRow, firstCol}].value = text;
    merges_.push_back({firstRow, firstCol, lastRow, lastCol});
}

void FormSheet::value(int row, int col, const db::Value& value)
{
    // A non-NULL value on a cell no layout touched creates it with a default CellFormat.
    if (!db::isNull(value))
        cells_[{row, col}].value = value;
}

void FormSheet::columnWidth(int firstCol, int lastCol, double width) { widths_.push_back({{firstCol, lastCol}, width}); }

void FormSheet::rowHeight(int firstRow, int lastRow, double height)
{
    // A later call for the same row replaces that row's height.
    for (int r = firstRow; r <= lastRow; ++r)
        heights_[r] = height;
}

bool FormSheet::hasValue(int row, int col) const
{
    auto it = cells_.find({row, col});
    return it != cells_.end() && !db::isNull(it->second.value);
}

void FormSheet::writeTo(sheets::XlsxWriter& book) const
{
    const int sheet = book.addSheet(name_);
    for (const auto& [cols, width] : widths_)
        book.setColumnWidth(sheet, cols.first - 1, cols.second - 1, width);
    for (const auto& [row, height] : heights_)
        book.setRowHeight(sheet, row - 1, height);
    if (repeatedRows_.first > 0)
        book.repeatRows(sheet, repeatedRows_.first - 1, repeatedRows_.second - 1);

    std::set<std::pair<int, int>> merged;
    for (const auto& m : merges_) {
        // Only string and whole-number values of the first cell become the merge's text.
        const Cell& first = cells_.at({m.firstRow, m.firstCol});
        std::string text;
        if (const auto* s = std::get_if<std::string>(&first.value))
            text = *s;
        else if (const auto* i = std::get_if<std::int64_t>(&first.value))
            text = std::to_string(*i);
        book.merge(sheet, m.firstRow - 1, m.firstCol - 1, m.lastRow - 1, m.lastCol - 1, text, first.format);
        for (int r = m.firstRow; r <= m.lastRow; ++r)
            for (int c = m.firstCol; c <= m.lastCol; ++c)
                merged.insert({r, c});
    }
    // cells_ is ordered by (row, column), so cells are written row by row, left to right.
    for (const auto& [at, cell] : cells_) {
        if (merged.count(at))
            continue;
        const int r = at.first - 1, c = at.second - 1;
        if (const auto* s = std::get_if<std::string>(&cell.value))
            book.writeText(sheet, r, c, *s, cell.format);
        else if (const auto* i = std::get_if<std::int64_t>(&cell.value))
            book.writeNumber(sheet, r, c, static_cast<double>(*i), cell.format);
        else if (const auto* d = std::get_if<double>(&cell.value))
            book.writeNumber(sheet, r, c, *d, cell.format);
        else
            book.writeBlank(sheet, r, c, cell.format);
    }
}

} // namespace veltora::documents
