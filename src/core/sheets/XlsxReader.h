#pragma once
#include "base/FileImage.h"
#include "sheets/XlsxError.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltora::sheets {

// The part of a sheet its reader wants. A non-empty cell below `rows`
// refuses the sheet (data would be lost unseen); cells right of `columns`
// are skipped, since the reader never asks for them. `keep`, when given,
// sees every other non-empty cell as soon as it is read (row, column, text)
// and says whether it is kept; it refuses the sheet by throwing. So a cell
// the reader never asks for, or a value it would refuse, is never held.
struct SheetBounds {
    int rows;
    int columns;
    std::function<bool(int row, int column, const std::string& text)> keep = {};
};

// One worksheet's cell values as text, the way a spreadsheet shows them
// when asked for text: strings as written, numbers in their shortest form,
// dates (numbers in a date or time format, and ISO dates) as
// "yyyy-MM-dd HH:mm:ss", the form the database stores.
// Only non-empty cells are kept, so a sheet costs what it holds.
struct Worksheet {
    struct Cell {
        int column;
        std::string text;
    };
    struct Row {
        int number;
        std::vector<Cell> cells; // by column

        // The cell's text, "" when the row has none in that column.
        const std::string& cell(int column) const;
    };

    std::string name;
    std::vector<Row> rows; // rows holding a non-empty cell, by number

    // Rows and columns count from 1; a cell outside the data reads as "".
    const std::string& cell(int row, int column) const;
    // The last row holding a non-empty cell (0 for an empty sheet).
    int lastRow() const { return rows.empty() ? 0 : rows.back().number; }
};

// What a workbook may hold before it is refused.
struct WorkbookLimits {
    std::uint64_t partBytes = 256ull << 20; // inflated size of each part
    std::size_t sharedStrings = 4'000'000;  // entries of the shared-strings table
    // The text of one cell or shared string as the part writes it: a cell
    // holds at most 32,767 characters, under 256 KiB even when every one is
    // written as an escape such as "_x000D_".
    std::size_t cellBytes = 256u << 10;
};

// Reads .xlsx workbooks as written by Excel, WPS, LibreOffice and
// libxlsxwriter: shared and inline strings, part targets relative or
// absolute, element names with or without a namespace prefix. Opening reads
// only the list of sheets; a sheet is parsed when it is asked for, within
// the caller's bounds. Every error is an XlsxError.
class XlsxReader {
public:
    explicit XlsxReader(const std::filesystem::path& file, WorkbookLimits limits = {});
    // A workbook held in memory; `image` must outlive the reader.
    explicit XlsxReader(const FileImage& image, WorkbookLimits limits = {});
    ~XlsxReader();
    XlsxReader(const XlsxReader&) = delete;
    XlsxReader& operator=(const XlsxReader&) = delete;

    // The sheet names in workbook order (never empty).
    std::vector<std::string> sheetNames() const;
    // Reads the first sheet of that name; nothing when there is none.
    std::optional<Worksheet> sheet(std::string_view name, SheetBounds bounds) const;
    // Reads the sheet at `index` (from 0) of sheetNames().
    Worksheet sheetAt(std::size_t index, SheetBounds bounds) const;

private:
    void readSheetList(const std::string& fileName);

    struct Workbook;
    std::unique_ptr<Workbook> workbook_;
};

// "AB12" → column 28, row 12; false when it is not a cell reference.
bool parseCellReference(std::string_view ref, int& row, int& column);

} // namespace veltora::sheets
