#pragma once
#include "db/Value.h"
#include "sheets/XlsxWriter.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace veltora::documents {

// One worksheet of a form, built in memory before it is written: the layout
// puts captions, borders and merges in place, the filling writes values into
// cells that keep the layout's format. Rows and columns count from 1.
class FormSheet {
public:
    explicit FormSheet(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void rename(std::string name) { name_ = std::move(name); }

    // Gives cells of the rectangle `format` (empty cells keep it on the sheet).
    void frame(int firstRow, int firstCol, int lastRow, int lastCol, const sheets::CellFormat& format);
    void caption(int row, int col, const std::string& text, const sheets::CellFormat& format);
    void merge(int firstRow, int firstCol, int lastRow, int lastCol, const std::string& text,
               const sheets::CellFormat& format);
    // Sets a cell's value and keeps its format; NULL leaves the cell as it is.
    void value(int row, int col, const db::Value& value);
    void text(int row, int col, const std::string& text) { value(row, col, db::Value(text)); }

    void columnWidth(int firstCol, int lastCol, double width);
    void rowHeight(int firstRow, int lastRow, double height);
    // Rows printed again at the top of every page.
    void repeatRows(int firstRow, int lastRow) { repeatedRows_ = {firstRow, lastRow}; }

    bool hasValue(int row, int col) const;

    // Adds the sheet to the workbook and writes everything.
    void writeTo(sheets::XlsxWriter& book) const;

private:
    struct Cell {
        db::Value value;
        sheets::CellFormat format;
    };
    struct Merge {
        int firstRow, firstCol, lastRow, lastCol;
    };

    std::string name_;
    std::map<std::pair<int, int>, Cell> cells_;
    std::vector<Merge> merges_;
    std::vector<std::pair<std::pair<int, int>, double>> widths_;
    std::map<int, double> heights_;
    std::pair<int, int> repeatedRows_{0, 0}; // none while 0
};

} // namespace veltora::documents
