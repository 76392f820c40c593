/*
 * Writes the code comparison list to a CSV file or a paged xlsx workbook, both numbering rows from
 * 1 and trimming cells the same way. CodeComparisonCsv writes the heading line on construction,
 * one line per add, and finishes the file on commit. CodeComparisonWorkbook holds each row back
 * until the next add or commit, so it knows which row is last and can give it the bottom-border
 * style; it opens a new sheet with title, unit caption and a repeated heading row whenever a
 * further row arrives after sheetRows_ rows. writeCodeComparisonCsv feeds a CSV writer through
 * writeCodeComparison.
 */
#include "reports/CodeComparisonFiles.h"
#include "reports/CodeComparisonWalk.h"
#include "text/Csv.h"
#include "text/Trim.h"

#include <algorithm>
#include <charconv>

namespace fs = std::filesystem;

namespace veltora::reports {

namespace {

// The cells after the serial number, in column order.
std::array<const std::string*, kCodeComparisonColumns - 1> fieldsOf(const CodeComparisonRow& row)
{
    // Thirteen pointers in column order, so both writers loop over the fields without copying
    // strings.
    return {&row.sheng, &row.shi,  &row.xian, &row.qymc, &row.kdmc, &row.kdbm,     &row.cfmc,
            &row.cfbm,  &row.ajmc, &row.ajbh, &row.hwmc, &row.hwbh, &row.wholeCode};
}

// A cell as text::trimmed gives it; most cells need no trimming and are
// passed on without a copy.
std::string_view trimmedCell(const std::string& cell, std::string& copy)
{
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    // A cell with a non-blank byte at both ends passes through as a view of itself; otherwise it
    // is trimmed into copy, which must outlive the returned view.
    if (cell.empty() || (!blank(cell.front()) && !blank(cell.back())))
        return cell;
    copy = text::trimmed(cell);
    return copy;
}

void appendSerial(std::string& out, std::size_t serial)
{
    char digits[24];
    // to_chars writes digits without a terminator and its end pointer bounds the append; 24 bytes
    // exceed the 20 digits of a 64-bit value.
    out.append(digits, std::to_chars(digits, digits + sizeof digits, serial).ptr);
}

} // namespace

// The heading line is written first, so a file with no rows still has it.
CodeComparisonCsv::CodeComparisonCsv(const fs::path& file) : out_(file) { out_.line(codeComparisonHeadings()); }

void CodeComparisonCsv::add(const CodeComparisonRow& row)
{
    std::string serial, copy;
    // rows_ is raised before use, so serials start at 1.
    appendSerial(serial, ++rows_);
    out_.field(serial);
    for (const std::string* field : fieldsOf(row))
        out_.field(trimmedCell(*field, copy));
    out_.endLine();
}

std::size_t CodeComparisonCsv::commit()
{
    out_.commit();
    return rows_;
}

CodeComparisonWorkbook::CodeComparisonWorkbook(const fs::path& file, std::string title, std::string summaryUnitCaption,
                                               int sheetRows)
    : book_(file, sheets::XlsxWriter::Rows::InOrder), title_(std::move(title)), unit_(std::move(summaryUnitCaption)),
      sheetRows_(std::clamp(sheetRows, 1, kSheetRows))
{
    sheets::CellFormat line;
    line.fontName = "宋体";
    line.fontSize = 14;
    line.numberFormat = "@";
    line.border = 2;
    line.valign = sheets::CellFormat::VAlign::Center;
    // Two styles from one format: line_ for ordinary rows and lastLine_, with bottomBorder 5
    // added, for a sheet's or the list's last row.
    line_ = book_.style(line);
    line.bottomBorder = 5;
    lastLine_ = book_.style(line);
    startSheet();
}

void CodeComparisonWorkbook::startSheet()
{
    sheet_ = book_.addSheet("Sheet" + std::to_string(sheet_ + 2));
    rowsInSheet_ = 0;
    book_.setDefaultRowHeight(sheet_, 27);
    book_.setColumnWidth(sheet_, 0, 0, 8);
    book_.setColumnWidth(sheet_, 1, 3, 14);
    book_.setColumnWidth(sheet_, 4, 5, 30);
    book_.setColumnWidth(sheet_, 6, 12, 16);
    book_.setColumnWidth(sheet_, 13, 13, 28);
    // Row 0 holds the title merged over all 14 columns, row 2 the unit caption and row 3 the
    // headings, so data starts at row 4.
    book_.setRowHeight(sheet_, 0, 36);
    book_.merge(sheet_, 0, 0, 0, kCodeComparisonColumns - 1, title_, sheets::titleFormat());
    book_.setRowHeight(sheet_, 1, 15);
    book_.setRowHeight(sheet_, 2, 15);
    sheets::CellFormat unitFormat;
    unitFormat.fontName = "宋体";
    unitFormat.fontSize = 12;
    book_.writeText(sheet_, 2, 0, unit_, unitFormat);
    sheets::CellFormat head;
    head.fontName = "宋体";
    head.fontSize = 14;
    head.bold = true;
    head.border = 2;
    head.align = sheets::CellFormat::Align::Center;
    head.valign = sheets::CellFormat::VAlign::Center;
    head.wrap = true;
    book_.setRowHeight(sheet_, 3, 40);
    for (int c = 0; c < kCodeComparisonColumns; ++c)
        book_.writeText(sheet_, 3, c, codeComparisonHeadings()[static_cast<std::size_t>(c)], head);
    // The heading row repeats on every printed page.
    book_.repeatRows(sheet_, 3, 3);
}

void CodeComparisonWorkbook::write(const CodeComparisonRow& row, bool last)
{
    // A full sheet is left only when another row arrives, so the last row never opens an empty
    // sheet.
    if (rowsInSheet_ == sheetRows_)
        startSheet();
    const int r = 4 + rowsInSheet_++;
    // Both the list's last row and the last row that fits a sheet get lastLine_; e.g. with
    // sheetRows_ 3 and seven rows, rows 3, 6 and 7.
    const auto style = last || rowsInSheet_ == sheetRows_ ? lastLine_ : line_;
    cell_.clear();
    appendSerial(cell_, ++rows_);
    book_.writeText(sheet_, r, 0, cell_, style);
    int c = 1;
    for (const std::string* field : fieldsOf(row)) {
        // Each cell is copied into cell_, one buffer reused across cells and rows, before writing.
        cell_.assign(trimmedCell(*field, copy_));
        book_.writeText(sheet_, r, c++, cell_, style);
    }
}

void CodeComparisonWorkbook::add(const CodeComparisonRow& row)
{
    // The held row is written now that a later row shows it is not the last.
    if (held_)
        write(*held_, false);
    held_ = row;
}

std::size_t CodeComparisonWorkbook::commit(const std::function<void(double)>& progress)
{
    // The held row is the list's last; with no rows, only the first sheet's headings are written.
    if (held_)
        write(*held_, true);
    held_.reset();
    book_.close(progress);
    return rows_;
}

std::size_t writeCodeComparisonCsv(db::Database& db, const CodeComparisonFilter& filter, const fs::path& file,
                                   const std::function<void(double)>& progress)
{
    CodeComparisonCsv csv(file);
    // Returns the number of rows written, as CodeComparisonCsv::commit counts them.
    return writeCodeComparison(db, filter, csv, progress);
}

} // namespace veltora::reports
