#pragma once
#include "base/AtomicFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace veltora::sheets {

// How a cell looks. Borders: 0 none, 1 thin, 2 medium, 5 thick (the
// spreadsheet's own style numbers). A colour is 0xRRGGBB; -1 means none.
struct CellFormat {
    enum class Align { General, Left, Center, Right };
    enum class VAlign { Default, Top, Center, Bottom };

    std::string fontName;
    double fontSize = 0; // 0 = the default size
    bool bold = false;
    Align align = Align::General;
    VAlign valign = VAlign::Default;
    bool wrap = false;
    bool shrinkToFit = false; // text wider than its cell is drawn smaller
    int border = 0;        // all four sides
    int bottomBorder = -1; // overrides the bottom side when >= 0
    std::string numberFormat; // "@" for text, "0.00" and the like
    std::int32_t fillColor = -1;
    std::int32_t fontColor = -1;

    std::string key() const;
};

// The title row of the program's workbooks: 宋体 18 points, bold, centred.
CellFormat titleFormat();

// Whether a sheet whose columns have these widths (in characters, from
// column A) prints on A4 upright with the default margins, or needs landscape.
bool fitsPortraitA4(const std::vector<double>& columnWidths);

// Writes one .xlsx workbook through libxlsxwriter. Rows and columns count
// from 0. The file appears at `target` only when close() succeeds: it is
// written through an AtomicFile, so an existing file is replaced whole or not
// at all. Without close() nothing is left behind.
//
// A writer made with Rows::InOrder takes the cells row by row, each row once
// (a cell above the last row written is refused), and keeps only the current
// row of each sheet in memory, however many rows the sheets hold: the rows
// before it wait in unnamed temporary files in the target's folder.
//
// Every sheet is set up for printing when the workbook is written: A4, one
// page wide, upright unless its columns are too wide for that (or in the
// fixed pages printFixedPages gives), the print area over every cell that
// shows something (a value, a merge, a picture, a blank with a border or
// fill: blanks that only carry a number format or font reach no further);
// heading rows repeat on every page once repeatRows names them.
class XlsxWriter {
public:
    enum class Rows { Any, InOrder };
    explicit XlsxWriter(const std::filesystem::path& target, Rows rows = Rows::Any);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // Adds a sheet and returns its index; throws when the name is refused
    // (too long, duplicate, forbidden characters).
    int addSheet(const std::string& name);

    // A cell format registered once, for a writer of many cells.
    class Style {
        friend class XlsxWriter;
        lxw_format* format_ = nullptr;
    };
    Style style(const CellFormat& format);

    void writeText(int sheet, int row, int col, const std::string& text, const CellFormat& format = {});
    void writeText(int sheet, int row, int col, const std::string& text, Style style);
    void writeNumber(int sheet, int row, int col, double value, const CellFormat& format = {});
    void writeBlank(int sheet, int row, int col, const CellFormat& format);
    void merge(int sheet, int firstRow, int firstCol, int lastRow, int lastCol, const std::string& text,
               const CellFormat& format = {});
    void setColumnWidth(int sheet, int firstCol, int lastCol, double width); // in characters
    void setRowHeight(int sheet, int row, double height);                    // in points
    // The height of every row not given one of its own.
    void setDefaultRowHeight(int sheet, double height);
    // Rows printed at the top of every page (the headings of a list or table).
    void repeatRows(int sheet, int firstRow, int lastRow);

    // Pages the sheet cuts itself, for a layout that must not be split at
    // random: printed on A4 at a fixed scale, a page starting at each row of
    // rowBreaks (a spreadsheet program ignores manual breaks on a sheet fitted
    // to pages, so this replaces the one-page-wide fit).
    struct FixedPages {
        bool landscape = false;
        int scalePercent = 100;
        double marginInches = 0.5; // each of the four sides
        std::vector<int> rowBreaks; // rows that begin a page, increasing, at most kMaxPageBreaks
    };
    static constexpr std::size_t kMaxPageBreaks = 1023; // the file format's limit
    void printFixedPages(int sheet, FixedPages pages);
    // Places a PNG or JPEG with its top-left corner in the cell, scaled.
    void insertImage(int sheet, int row, int col, const std::filesystem::path& image, double xScale = 1.0,
                     double yScale = 1.0, double xOffset = 0, double yOffset = 0);

    // Writes the workbook and moves it into place; throws veltora::Failure on failure.
    // For a Rows::InOrder writer `progress` (0..1) follows the compression of
    // the sheets' rows, the long step of a big workbook's close; an exception
    // it throws stops the close, leaves no file and is passed on.
    void close(const std::function<void(double)>& progress = {});

private:
    struct Sheet {
        lxw_worksheet* worksheet = nullptr;
        int lastRow = -1, lastCol = -1; // the extent of what was written
        std::map<int, double> widths;    // column → width set
        std::optional<FixedPages> fixedPages;
    };

    Sheet& sheetAt(int sheet);
    void cover(Sheet& sheet, int lastRow, int lastCol);
    void setUpPrinting(Sheet& sheet);
    lxw_format* formatFor(const CellFormat& format);
    void check(int error, const char* what) const;

    AtomicFile file_;
    std::string rowFolder_; // where the rows of a Rows::InOrder writer wait
    lxw_workbook* workbook_ = nullptr;
    std::vector<Sheet> sheets_;
    std::map<std::string, lxw_format*> formats_;
};

} // namespace veltora::sheets
