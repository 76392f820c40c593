/*
 * Builds one .xlsx workbook through libxlsxwriter into the AtomicFile's temporary path and moves
 * it to the target only when close() succeeds. Each cell, merge or picture goes through sheetAt
 * and cover, which widen that sheet's written extent. setColumnWidth and printFixedPages record
 * what setUpPrinting reads at close to choose the orientation, scaling, breaks and print area.
 * formatFor caches one lxw_format per distinct CellFormat key, so equal formats share a single
 * registered format. All writes must come before close(), which frees the workbook and leaves
 * workbook_ null.
 */
#include "sheets/XlsxWriter.h"

#include "base/Failure.h"
#include "sheets/CompressionWatch.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace fs = std::filesystem;

namespace veltora::sheets {

std::string CellFormat::key() const
{
    // Every field goes into the key, joined by '|', so two formats equal field by field map to the
    // same cached lxw_format in formatFor.
    return fontName + '|' + std::to_string(fontSize) + '|' + std::to_string(bold) + '|' +
           std::to_string(static_cast<int>(align)) + '|' + std::to_string(static_cast<int>(valign)) + '|' +
           std::to_string(wrap) + '|' + std::to_string(shrinkToFit) + '|' + std::to_string(border) + '|' +
           std::to_string(bottomBorder) + '|' +
           numberFormat + '|' + std::to_string(fillColor) + '|' + std::to_string(fontColor);
}

namespace {

constexpr double kDefaultColumnWidth = 8.43; // characters, the spreadsheet's default
constexpr uint8_t kPaperA4 = 9;
// A4 upright less the default side margins of 0.7 inch, at 96 pixels an inch.
constexpr double kPortraitPixels = (210.0 / 25.4 - 2 * 0.7) * 96;

// A column's width on screen as the spreadsheet draws it: 7 pixels a
// character plus 5 pixels of padding.
double columnPixels(double characters)
{
    // Widths under one character take 12 pixels a character and no padding. Example: the default
    // 8.43 gives round(59.01) + 5 = 64 pixels, and 0.5 gives round(6) = 6.
    return characters < 1 ? std::round(characters * 12) : std::round(characters * 7) + 5;
}

} // namespace

// Only the font, size, weight and alignments are set; all other fields keep their defaults, so
// there is no border, fill or number format.
CellFormat titleFormat()
{
    CellFormat f;
    f.fontName = "宋体";
    f.fontSize = 18;
    f.bold = true;
    f.align = CellFormat::Align::Center;
    f.valign = CellFormat::VAlign::Center;
    return f;
}

// Worked: ten default columns come to 640 pixels and fit upright, while eleven come to 704 and
// need landscape. An empty list sums to 0 and fits.
bool fitsPortraitA4(const std::vector<double>& columnWidths)
{
    double pixels = 0;
    for (double width : columnWidths)
        pixels += columnPixels(width);
    return pixels <= kPortraitPixels;
}

// Only a Rows::InOrder writer turns on constant_memory and sets rowFolder_, which close() later
// tests to tell the two kinds apart.
XlsxWriter::XlsxWriter(const fs::path& target, Rows rows) : file_(target)
{
    if (rows == Rows::InOrder) {
        // libxlsxwriter keeps the folder's name, not a copy of it.
        rowFolder_ = file_.temporaryPath().parent_path().string();
        // A bare file name has an empty parent path, so the current folder is used instead.
        if (rowFolder_.empty())
            rowFolder_ = ".";
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        // tmpdir points into the member string, which lives as long as the workbook that reads it.
        options.tmpdir = rowFolder_.data();
        workbook_ = workbook_new_opt(file_.temporaryPath().c_str(), &options);
    } else {
        workbook_ = workbook_new(file_.temporaryPath().c_str());
    }
    if (!workbook_)
        throw file_.failure(ENOMEM, "libxlsxwriter cannot create a workbook");
}

namespace {

// libxlsxwriter stamps a workbook's creation time through gmtime(), whose
// result is one buffer for the whole process: two workbooks closed on two
// threads at once overwrite each other's stamp. Closes take turns.
lxw_error closeWorkbook(lxw_workbook* workbook)
{
    static std::mutex closing;
    const std::lock_guard lock(closing);
    return workbook_close(workbook);
}

} // namespace

XlsxWriter::~XlsxWriter()
{
    // libxlsxwriter frees a workbook only by writing it; the AtomicFile then
    // removes what it wrote.
    if (workbook_)
        closeWorkbook(workbook_);
}

// Turns any libxlsxwriter error code into an Internal Failure whose detail joins `what` with the
// library's own message.
void XlsxWriter::check(int error, const char* what) const
{
    if (error != LXW_NO_ERROR)
        throw Failure(FailureKind::Internal, generalMessage(FailureKind::Internal),
                      std::string(what) + ": " + lxw_strerror(static_cast<lxw_error>(error)));
}

int XlsxWriter::addSheet(const std::string& name)
{
    // Validating first makes a refused name throw with the library's reason, rather than only the
    // null sheet below.
    check(workbook_validate_sheet_name(workbook_, name.c_str()), ("sheet name \"" + name + "\"").c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook_, name.c_str());
    if (!sheet)
        throw Failure(FailureKind::Internal, generalMessage(FailureKind::Internal), "cannot add sheet " + name);
    // A new sheet's extent starts at -1, -1, meaning nothing is written yet. The returned index is
    // its position in sheets_, which every other method takes.
    sheets_.push_back({sheet, -1, -1, {}, {}});
    return static_cast<int>(sheets_.size()) - 1;
}

XlsxWriter::Sheet& XlsxWriter::sheetAt(int sheet)
{
    if (sheet < 0 || sheet >= static_cast<int>(sheets_.size()))
        throw internalFailure("no such sheet");
    return sheets_[static_cast<std::size_t>(sheet)];
}

// Rows and columns grow independently, so the extent is the bounding rectangle from A1. Example:
// cells at (3, 1) and then (1, 5) give lastRow 3 and lastCol 5.
void XlsxWriter::cover(Sheet& sheet, int lastRow, int lastCol)
{
    sheet.lastRow = std::max(sheet.lastRow, lastRow);
    sheet.lastCol = std::max(sheet.lastCol, lastCol);
}

lxw_format* XlsxWriter::formatFor(const CellFormat& f)
{
    const std::string key = f.key();
    if (auto it = formats_.find(key); it != formats_.end())
        return it->second;
    // Only fields that differ from the defaults touch the new format, so a default CellFormat
    // yields a plain registered format.
    lxw_format* format = workbook_add_format(workbook_);
    if (!f.fontName.empty())
        format_set_font_name(format, f.fontName.c_str());
    if (f.fontSize > 0)
        format_set_font_size(format, f.fontSize);
    if (f.bold)
        format_set_bold(format);
    switch (f.align) {
    case CellFormat::Align::Left:
        format_set_align(format, LXW_ALIGN_LEFT);
        break;
    case CellFormat::Align::Center:
        format_set_align(format, LXW_ALIGN_CENTER);
        break;
    case CellFormat::Align::Right:
        format_set_align(format, LXW_ALIGN_RIGHT);
        break;
    case CellFormat::Align::General:
        break;
    }
    switch (f.valign) {
    case CellFormat::VAlign::Top:
        format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
        break;
    case CellFormat::VAlign::Center:
        format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        break;
    case CellFormat::VAlign::Bottom:
        format_set_align(format, LXW_ALIGN_VERTICAL_BOTTOM);
        break;
    case CellFormat::VAlign::Default:
        break;
    }
    if (f.wrap)
        format_set_text_wrap(format);
    if (f.shrinkToFit)
        format_set_shrink(format);
    if (f.border > 0)
        format_set_border(format, static_cast<uint8_t>(f.border));
    // Applied after the all-sides border, so it replaces the bottom side; 0 takes the bottom line
    // away.
    if (f.bottomBorder >= 0)
        format_set_bottom(format, static_cast<uint8_t>(f.bottomBorder));
    if (!f.numberFormat.empty())
        format_set_num_format(format, f.numberFormat.c_str());
    if (f.fillColor >= 0) {
        // A background colour shows only with a solid pattern set.
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, static_cast<lxw_color_t>(f.fillColor));
    }
    if (f.fontColor >= 0)
        format_set_font_color(format, static_cast<lxw_color_t>(f.fontColor));
    formats_[key] = format;
    return format;
}

void XlsxWriter::writeText(int sheet, int row, int col, const std::string& text, const CellFormat& format)
{
    Sheet& s = sheetAt(sheet);
    cover(s, row, col);
    // A cell the library refuses, such as one above the current row of an InOrder writer, throws
    // through check.
    check(worksheet_write_string(s.worksheet, row, static_cast<lxw_col_t>(col), text.c_str(), formatFor(format)),
          "write text");
}

// Resolves the key lookup once, so a caller writing many cells with one look skips building the
// key for each cell.
XlsxWriter::Style XlsxWriter::style(const CellFormat& format)
{
    Style style;
    style.format_ = formatFor(format);
    return style;
}

void XlsxWriter::writeText(int sheet, int row, int col, const std::string& text, Style style)
{
    Sheet& s = sheetAt(sheet);
    cover(s, row, col);
    check(worksheet_write_string(s.worksheet, row, static_cast<lxw_col_t>(col), text.c_str(), style.format_),
          "write text");
}

void XlsxWriter::writeNumber(int sheet, int row, int col, double value, const CellFormat& format)
{
    Sheet& s = sheetAt(sheet);
    cover(s, row, col);
    check(worksheet_write_number(s.worksheet, row, static_cast<lxw_col_t>(col), value, formatFor(format)),
          "write number");
}

void XlsxWriter::writeBlank(int sheet, int row, int col, const CellFormat& format)
{
    Sheet& s = sheetAt(sheet);
    // The blank is written with its format in every case; only the extent depends on the border
    // and fill test.
    if (format.border > 0 || format.bottomBorder > 0 || format.fillColor >= 0)
        cover(s, row, col);
    check(worksheet_write_blank(s.worksheet, row, static_cast<lxw_col_t>(col), formatFor(format)), "write blank");
}

void XlsxWriter::merge(int sheet, int firstRow, int firstCol, int lastRow, int lastCol, const std::string& text,
                       const CellFormat& format)
{
    Sheet& s = sheetAt(sheet);
    // cover takes maximums, so the bottom-right corner alone widens the extent.
    cover(s, lastRow, lastCol);
    check(worksheet_merge_range(s.worksheet, firstRow, static_cast<lxw_col_t>(firstCol), lastRow,
                                static_cast<lxw_col_t>(lastCol), text.c_str(), formatFor(format)),
          "merge cells");
}

void XlsxWriter::setColumnWidth(int sheet, int firstCol, int lastCol, double width)
{
    Sheet& s = sheetAt(sheet);
    // Each column in the range is recorded, and a later call overwrites it. setUpPrinting sums
    // these widths.
    for (int c = firstCol; c <= lastCol; ++c)
        s.widths[c] = width;
    check(worksheet_set_column(s.worksheet, static_cast<lxw_col_t>(firstCol), static_cast<lxw_col_t>(lastCol),
                               width, nullptr),
          "set column width");
}

void XlsxWriter::setRowHeight(int sheet, int row, double height)
{
    check(worksheet_set_row(sheetAt(sheet).worksheet, row, height, nullptr), "set row height");
}

void XlsxWriter::setDefaultRowHeight(int sheet, double height)
{
    worksheet_set_default_row(sheetAt(sheet).worksheet, height, LXW_FALSE);
}

void XlsxWriter::insertImage(int sheet, int row, int col, const fs::path& image, double xScale, double yScale,
                             double xOffset, double yOffset)
{
    lxw_image_options options{};
    options.x_scale = xScale;
    options.y_scale = yScale;
    // Offsets are cut to whole pixels, toward zero.
    options.x_offset = static_cast<int32_t>(xOffset);
    options.y_offset = static_cast<int32_t>(yOffset);
    Sheet& s = sheetAt(sheet);
    // Only the anchor cell counts toward the print area, not the cells the picture spreads over.
    cover(s, row, col);
    check(worksheet_insert_image_opt(s.worksheet, row, static_cast<lxw_col_t>(col), image.c_str(), &options),
          ("insert image " + image.string()).c_str());
}

void XlsxWriter::repeatRows(int sheet, int firstRow, int lastRow)
{
    check(worksheet_repeat_rows(sheetAt(sheet).worksheet, static_cast<lxw_row_t>(firstRow),
                                static_cast<lxw_row_t>(lastRow)),
          "repeat rows");
}

void XlsxWriter::printFixedPages(int sheet, FixedPages pages)
{
    if (pages.rowBreaks.size() > kMaxPageBreaks)
        throw internalFailure("more page breaks than a sheet holds");
    // Stored now and applied only in setUpPrinting at close; a later call replaces the earlier
    // pages.
    sheetAt(sheet).fixedPages = std::move(pages);
}

void XlsxWriter::setUpPrinting(Sheet& sheet)
{
    worksheet_set_paper(sheet.worksheet, kPaperA4);
    if (const auto& pages = sheet.fixedPages) {
        if (pages->landscape)
            worksheet_set_landscape(sheet.worksheet);
        else
            worksheet_set_portrait(sheet.worksheet);
        worksheet_set_print_scale(sheet.worksheet, static_cast<uint16_t>(pages->scalePercent));
        const double m = pages->marginInches;
        worksheet_set_margins(sheet.worksheet, m, m, m, m);
        if (!pages->rowBreaks.empty()) {
            std::vector<lxw_row_t> breaks(pages->rowBreaks.begin(), pages->rowBreaks.end());
            breaks.push_back(0); // the list's end
            check(worksheet_set_h_pagebreaks(sheet.worksheet, breaks.data()), "page breaks");
        }
    } else {
        // One page wide and 0 pages tall, so the height takes as many pages as the rows need.
        worksheet_fit_to_pages(sheet.worksheet, 1, 0);
    }
    // A sheet with nothing written keeps its paper and fit but gets no orientation choice and no
    // print area.
    if (sheet.lastRow < 0)
        return;
    if (!sheet.fixedPages) {
        std::vector<double> widths;
        // Columns without a set width count at the default width. Columns past lastCol play no
        // part.
        for (int c = 0; c <= sheet.lastCol; ++c) {
            auto it = sheet.widths.find(c);
            widths.push_back(it == sheet.widths.end() ? kDefaultColumnWidth : it->second);
        }
        if (fitsPortraitA4(widths))
            worksheet_set_portrait(sheet.worksheet);
        else
            worksheet_set_landscape(sheet.worksheet);
    }
    check(worksheet_print_area(sheet.worksheet, 0, 0, static_cast<lxw_row_t>(sheet.lastRow),
                               static_cast<lxw_col_t>(sheet.lastCol)),
          "print area");
}

void XlsxWriter::close(const std::function<void(double)>& progress)
{
    // Gives an empty workbook one sheet before it is written.
    if (sheets_.empty())
        addSheet("Sheet1");
    for (auto& sheet : sheets_)
        setUpPrinting(sheet);
    // The rows of an InOrder sheet wait in its temporary file, as the XML
    // the close compresses: their size is the work ahead.
    double rowBytes = 0;
    if (!rowFolder_.empty())
        for (const auto& sheet : sheets_)
            if (FILE* rows = sheet.worksheet->optimize_tmpfile)
                rowBytes += static_cast<double>(std::max<off_t>(0, ftello(rows)));
    CompressionWatch watch([&](std::uint64_t bytes) {
        if (progress && rowBytes > 0)
            progress(std::min(1.0, static_cast<double>(bytes) / rowBytes));
    });
    // Cleared so that reason reflects only what happens during the close.
    errno = 0;
    lxw_error error = closeWorkbook(workbook_);
    const int reason = errno;
    // The close has freed the workbook whatever it returned, so the destructor must not close it
    // again.
    workbook_ = nullptr;
    // An exception from progress is rethrown here, before commit, so no file appears.
    watch.rethrowIfStopped();
    if (error != LXW_NO_ERROR)
        throw file_.failure(reason, file_.target().string() + ": " + lxw_strerror(error));
    file_.commit();
}

} // namespace veltora::sheets
