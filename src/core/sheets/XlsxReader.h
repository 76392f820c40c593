#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veltora::sheets {

// A workbook that is not a readable .xlsx file.
class XlsxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One worksheet's cell values as text, the way a spreadsheet shows them
// when asked for text: strings as written, numbers in their shortest form.
struct Worksheet {
    struct Cell {
        int column;
        std::string text;
    };
    using Row = std::vector<Cell>; // non-empty cells, by column

    std::string name;
    std::vector<Row> rows; // rows[row-1]

    // Rows and columns count from 1; a cell outside the data reads as "".
    const std::string& cell(int row, int column) const;
    // The last row holding a non-empty cell (0 for an empty sheet).
    int lastRow() const { return static_cast<int>(rows.size()); }
};

// Reads .xlsx workbooks as written by Excel, WPS, LibreOffice and
// libxlsxwriter: shared and inline strings, part targets relative or
// absolute, element names with or without a namespace prefix.
class XlsxReader {
public:
    // `partLimit` bounds the inflated size of each XML part read.
    explicit XlsxReader(const std::filesystem::path& file, std::uint64_t partLimit = 256ull << 20);

    const std::vector<Worksheet>& sheets() const { return sheets_; }
    // The sheet of that name, or nullptr.
    const Worksheet* sheet(std::string_view name) const;

private:
    std::vector<Worksheet> sheets_;
};

// "AB12" → column 28, row 12; false when it is not a cell reference.
bool parseCellReference(std::string_view ref, int& row, int& column);

} // namespace veltora::sheets
