#include "documents/Labels.h"
#include "base/ParallelFor.h"
#include "db/Database.h"
#include "documents/QrSymbol.h"
#include "sheets/XlsxWriter.h"
#include "text/Gbk.h"
#include "text/Trim.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <thread>

namespace fs = std::filesystem;

namespace veltora::documents {

namespace {

// Geometry of the generated sheet: a label column of 25 characters is 180
// pixels wide and nine rows of 15 points are 180 pixels high, so the symbol
// prints square; the columns between labels are narrow.
constexpr double kLabelColumnWidth = 25;
constexpr double kGapColumnWidth = 2;
constexpr double kRowPoints = 15;
constexpr double kRangePixels = 180;
constexpr int kSymbolRows = 9;
constexpr int kLabelColumns = 12; // A to L

// A page holds three block rows and the empty rows after them: for the key
// alone 35 rows of 15 points (525) by the twelve columns' 872 pixels (654 points). A
// program that lacks the sheet's font lays the columns out wider, up to a
// point a pixel (LibreOffice: 872 points). On A4 landscape with half-inch
// margins (770 by 523 points inside) both fit at 85 %.
constexpr std::size_t kLabelsPerPage = 12;
constexpr int kPrintScale = 85;
constexpr double kMarginInches = 0.5;

// What a page holds at that scale: three block rows and the rows after them
// (A4's 595 points less the margins, over 0.85).
constexpr double kPagePoints = 615;
constexpr int kMostGapRows = 5;

// Lines under a symbol: a row each, of 15 points with an 11-point font, or of
// 12 points with a 9-point font when five lines would not leave three block
// rows on a page. A name too wide for the label shrinks down to 6 points and
// is cut there. The label's text spans its 180 pixels less the cell's padding.
constexpr double kKeyFontPoints = 11;
constexpr double kSmallRowPoints = 12;
constexpr double kSmallFontPoints = 9;
constexpr double kSmallestFontPoints = 6;
constexpr double kTextWidthPoints = (kRangePixels - 8) * 0.75;

double lineFontPoints(std::size_t lines) { return lines < 5 ? kKeyFontPoints : kSmallFontPoints; }

// Rows between the last block row of a page and the next page.
int gapRows(std::size_t lines)
{
    const double blockPoints = kSymbolRows * kRowPoints + static_cast<double>(lines) * labelLineRowPoints(lines);
    return std::min(kMostGapRows, static_cast<int>((kPagePoints - 3 * blockPoints) / kRowPoints));
}

using text::trimmed;

} // namespace

namespace {

// Writes the symbol pictures of all labels, on every hardware thread (the
// calling thread among them, which also reports progress); returns each
// picture's side in pixels. The first failure stops the other threads and is
// rethrown.
std::vector<int> writeSymbols(const std::vector<LabelRow>& rows, const fs::path& tempDir,
                              const std::function<void(double)>& progress)
{
    std::vector<int> sides(rows.size());
    std::atomic<std::size_t> done{0};
    const auto caller = std::this_thread::get_id();
    const std::size_t threads = rows.size() < 64 ? 1 : std::max(1u, std::thread::hardware_concurrency());
    parallelFor(rows.size(), threads, [&](std::size_t n) {
        const auto gbk = text::toGbk(rows[n].text());
        if (!gbk)
            throw QrEncodeError("the label text of " + rows[n].key() + " holds a character outside GBK");
        sides[n] = writeQrPng(*gbk, tempDir / symbolFileName(rows[n].key()));
        const std::size_t finished = ++done;
        if (progress && n % 64 == 0 && std::this_thread::get_id() == caller)
            progress(0.9 * static_cast<double>(finished) / static_cast<double>(rows.size()));
    });
    return sides;
}

} // namespace

std::string LabelRow::key() const { return qyzzjgdm + kdbm + cfbm + ajbh + hwbh; }

std::string LabelRow::line(LabelLine which) const
{
    switch (which) {
    case LabelLine::Key:
        return key();
    case LabelLine::Depot:
        return depotName;
    case LabelLine::Store:
        return storeName;
    case LabelLine::Bay:
        return bayName;
    case LabelLine::Position:
        return positionName;
    }
    return {};
}

std::string LabelRow::text() const
{
    return trimmed("企业组织机构代码:" + qyzzjgdm + "\r\n" + "库区编号:" + kdbm + "\r\n" + "仓房（油罐）编号:" + cfbm +
                   "\r\n" + "廒间编号:" + ajbh + "\r\n" + "货位编号:" + hwbh + "\r\n");
}

std::vector<LabelRow> labelRows(db::Database& db, const std::string& qyzzjgdm)
{
    // The names come from subqueries, so the rows keep the order of the two tables.
    auto query = db.prepare(
        "SELECT qyzzjgdm, kdbm, cfbm, ajbh, hwbh, "
        "(SELECT kdmc FROM tz_kudian k WHERE k.qyzzjgdm = h.qyzzjgdm AND k.kdbm = h.kdbm), "
        "(SELECT cfmc FROM tz_cangfang c WHERE c.qyzzjgdm = h.qyzzjgdm AND c.kdbm = h.kdbm AND c.cfbm = h.cfbm), "
        "(SELECT ajmc FROM tz_aojian a WHERE a.qyzzjgdm = h.qyzzjgdm AND a.kdbm = h.kdbm AND a.cfbm = h.cfbm "
        "AND a.ajbh = h.ajbh), "
        "hwmc FROM tz_huowei h WHERE qyzzjgdm = ?1 "
        "UNION ALL "
        "SELECT qyzzjgdm, kdbm, ygbm, '000', '01', "
        "(SELECT kdmc FROM tz_kudian k WHERE k.qyzzjgdm = y.qyzzjgdm AND k.kdbm = y.kdbm), ygmc, '', '' "
        "FROM tz_youguan y WHERE qyzzjgdm = ?1");
    query.bind(1, qyzzjgdm);
    std::vector<LabelRow> rows;
    while (query.step())
        rows.push_back({query.text(0), query.text(1), query.text(2), query.text(3), query.text(4),
                        trimmed(query.text(5)), trimmed(query.text(6)), trimmed(query.text(7)),
                        trimmed(query.text(8))});
    return rows;
}

double labelLineRowPoints(std::size_t lineCount) { return lineCount < 5 ? kRowPoints : kSmallRowPoints; }

FittedLine printedLabelLine(const LabelRow& row, LabelLine line, std::size_t lineCount)
{
    const double size = lineFontPoints(lineCount);
    if (line == LabelLine::Key)
        return {size, row.key()};
    return fitLabelLine(row.line(line), kTextWidthPoints, size, kSmallestFontPoints);
}

LabelPlace labelPlace(std::size_t index, std::size_t lines)
{
    const int block = static_cast<int>(index / 4);
    const int i = static_cast<int>(index % 4);
    const int blockRows = kSymbolRows + static_cast<int>(lines);
    return {1 + blockRows * block + gapRows(lines) * (block / 3), 3 * i + 3};
}

std::string symbolFileName(const std::string& key)
{
    bool plain = !key.empty();
    for (unsigned char c : key)
        plain = plain && std::isalnum(c) && c < 0x80;
    if (plain)
        return key + ".png";
    static const char* digits = "0123456789abcdef";
    std::string name = "x";
    for (unsigned char c : key) {
        name += digits[c >> 4];
        name += digits[c & 15];
    }
    return name + ".png";
}

std::size_t writeLabelSheet(db::Database& db, const std::string& qyzzjgdm, const fs::path& tempDir,
                            const fs::path& target, const std::function<void(double)>& progress,
                            const LabelLines& lines)
{
    const LabelLines printed = orderedLabelLines(lines);
    const auto rows = labelRows(db, qyzzjgdm);
    fs::create_directories(tempDir);
    const auto sides = writeSymbols(rows, tempDir, progress);

    sheets::XlsxWriter book(target);
    const int sheet = book.addSheet("Sheet1");
    for (int col = 0; col < kLabelColumns; ++col)
        book.setColumnWidth(sheet, col, col, col % 3 == 2 ? kLabelColumnWidth : kGapColumnWidth);
    book.setDefaultRowHeight(sheet, kRowPoints);
    sheets::XlsxWriter::FixedPages pages;
    pages.landscape = true;
    pages.scalePercent = kPrintScale;
    pages.marginInches = kMarginInches;
    for (std::size_t first = kLabelsPerPage; first < rows.size(); first += kLabelsPerPage)
        pages.rowBreaks.push_back(labelPlace(first, printed.size()).startRow - 1);
    if (pages.rowBreaks.size() > sheets::XlsxWriter::kMaxPageBreaks)
        pages.rowBreaks.resize(sheets::XlsxWriter::kMaxPageBreaks); // pages beyond the limit are cut by the program
    book.printFixedPages(sheet, std::move(pages));
    sheets::CellFormat keyFormat;
    keyFormat.numberFormat = "@";
    keyFormat.align = sheets::CellFormat::Align::Center;
    keyFormat.fontSize = lineFontPoints(printed.size());
    // Names in 宋体, whose widths the fitting counts on; a program drawing
    // them wider still shrinks them into the cell.
    sheets::CellFormat nameFormat = keyFormat;
    nameFormat.fontName = "宋体";
    nameFormat.shrinkToFit = true;

    for (std::size_t n = 0; n < rows.size(); ++n) {
        const std::string key = rows[n].key();
        const LabelPlace place = labelPlace(n, printed.size());
        for (std::size_t i = 0; i < printed.size(); ++i) {
            const int row = place.startRow + kSymbolRows + static_cast<int>(i) - 1;
            if (place.column == 3 && labelLineRowPoints(printed.size()) != kRowPoints)
                book.setRowHeight(sheet, row, labelLineRowPoints(printed.size()));
            if (printed[i] == LabelLine::Key) {
                if (place.column == 3)
                    for (int col = 0; col < kLabelColumns; ++col)
                        book.writeBlank(sheet, row, col, keyFormat);
                book.writeText(sheet, row, place.column - 1, key, keyFormat);
                continue;
            }
            const auto fitted = printedLabelLine(rows[n], printed[i], printed.size());
            if (fitted.text.empty())
                continue;
            sheets::CellFormat format = nameFormat;
            format.fontSize = fitted.fontSize;
            book.writeText(sheet, row, place.column - 1, fitted.text, format);
        }
        const double scale = (kRangePixels - 2) / sides[n];
        book.insertImage(sheet, place.startRow - 1, place.column - 1, tempDir / symbolFileName(key), scale, scale, 1,
                         1);
    }
    book.close();
    if (progress)
        progress(1.0);
    return rows.size();
}

} // namespace veltora::documents
