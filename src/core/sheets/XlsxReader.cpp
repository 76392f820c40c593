/*
 * Turns the ZIP parts of an .xlsx workbook into Worksheet values of cell text. Opening reads the
 * package relationships, then the workbook part's relationships and its sheet list through
 * SheetListHandler. The shared-strings and styles parts are parsed only when a sheet is first
 * read, and Workbook keeps the results for later sheets. Each sheet part then streams through
 * SheetHandler, which tracks element nesting with a stack of kinds, converts each cell's value to
 * display text using those tables, and stores it in row and column order. Limits from
 * WorkbookLimits and SheetBounds are checked as text arrives, so an oversized value is refused
 * before it is fully held.
 */
#include "sheets/XlsxReader.h"
#include "sheets/CellDates.h"
#include "sheets/XlsxPackage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace veltora::sheets {

namespace {

// The largest row and column numbers a worksheet can address; row numbers and cell references
// beyond them are treated as corrupt.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// "_x000D_" and the like encode characters XML cannot carry.
std::string decodeEscapes(std::string text)
{
    // Most strings carry no escape, so they are returned unchanged without building a copy.
    if (text.find("_x") == std::string::npos)
        return text;
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // An escape is '_', 'x', four characters and '_', which is seven bytes, so index i+6 must
        // exist before the pattern is tested.
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            char* end = nullptr;
            std::string hex = text.substr(i + 2, 4);
            unsigned long code = std::strtoul(hex.c_str(), &end, 16);
            // It is an escape only when strtoul consumed all four characters as hex; otherwise the
            // '_' is copied as plain text and scanning resumes at the next byte.
            if (end == hex.c_str() + 4) {
                // The code point is written as UTF-8: one byte below 0x80, two below 0x800,
                // otherwise three, since four hex digits never exceed 0xFFFF. For example, _x00E9_
                // gives 0xC3 0xA9.
                if (code < 0x80) {
                    out += static_cast<char>(code);
                } else if (code < 0x800) {
                    out += static_cast<char>(0xC0 | (code >> 6));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (code >> 12));
                    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                }
                i += 7;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// Produces a number's shortest text. Whole values below 1e15 print as integers ("3.0" gives "3"),
// and other values print with 15 significant digits ("0.1" stays "0.1"). Text that strtod cannot
// read in full, or that reads as infinite or NaN, is returned as written.
std::string numberText(const std::string& raw)
{
    char* end = nullptr;
    double v = std::strtod(raw.c_str(), &end);
    if (raw.empty() || *end != '\0' || !std::isfinite(v))
        return raw;
    char buffer[32];
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(v));
    else
        std::snprintf(buffer, sizeof buffer, "%.15g", v);
    return buffer;
}

// A whole number of decimal digits only, at most `most`.
std::optional<long> digitsValue(std::string_view text, long most)
{
    // Empty text is not a number. The bound is tested after every digit, so the running value
    // never grows past most; leading zeros are allowed ("007" gives 7).
    if (text.empty())
        return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > most)
            return std::nullopt;
    }
    return value;
}

// Wraps a sheet name in the quotation marks that the user-facing messages below use.
std::string sheetLabel(const std::string& sheetName) { return "工作表“" + sheetName + "”"; }

// Shared strings in one buffer: a table of many short strings costs their
// bytes and one offset each.
class SharedStrings {
public:
    // Each string is appended to bytes_ and its end offset is recorded, so string i spans from the
    // end of string i-1 (or 0) to ends_[i].
    void add(const std::string& text)
    {
        bytes_ += text;
        ends_.push_back(bytes_.size());
    }
    std::size_t size() const { return ends_.size(); }
    // index must be below size(); SheetHandler checks this before calling.
    std::string at(std::size_t index) const
    {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return bytes_.substr(begin, ends_[index] - begin);
    }

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

// The text of a string item (<si> or <is>), fed the elements inside it: its
// <t>, or the <t> of each run <r>; phonetic runs (<rPh>) are not part of it.
class StringItem {
public:
    void start(std::string_view name)
    {
        // path_ holds the kinds of the open elements inside the item. A <t> counts as text only
        // when it sits directly in the item or directly in a run <r>, so a <t> inside <rPh> or any
        // other element is left out.
        const bool text = name == "t" && (path_.empty() || (path_.size() == 1 && path_[0] == Kind::Run));
        path_.push_back(text ? Kind::Text : name == "r" ? Kind::Run : Kind::Other);
    }
    void end() { path_.pop_back(); }
    void text(std::string_view characters)
    {
        if (!path_.empty() && path_.back() == Kind::Text)
            text_ += characters;
    }
    std::size_t size() const { return text_.size(); }
    // Returns the collected text with escapes decoded and resets both the text and the nesting, so
    // one object serves item after item.
    std::string take()
    {
        path_.clear();
        return decodeEscapes(std::exchange(text_, {}));
    }

private:
    enum class Kind { Run, Text, Other };
    std::vector<Kind> path_;
    std::string text_;
};

class SharedStringsHandler : public XmlHandler {
public:
    // limit_ caps the number of entries in the table, and itemBytes_ caps the raw text of one
    // item.
    SharedStringsHandler(SharedStrings& strings, const WorkbookLimits& limits)
        : strings_(strings), limit_(limits.sharedStrings), itemBytes_(limits.cellBytes)
    {
    }

    void start(std::string_view name, const XmlAttributes&) override
    {
        // The root element is depth 1, so each <si> is at depth 2; elements below an open item are
        // forwarded to item_.
        ++depth_;
        if (inItem_)
            item_.start(name);
        else if (depth_ == 2 && name == "si")
            inItem_ = true;
    }
    void end(std::string_view) override
    {
        // Depth 2 with an item open is the closing </si>. The table size is checked before adding,
        // so at most limit_ entries are stored. An empty <si> still adds an empty entry, which
        // keeps indexes aligned with the cells' references.
        if (inItem_ && depth_ == 2) {
            if (strings_.size() == limit_)
                throw XlsxError(FailureKind::Refused,
                                "工作簿的共享字符串超过 " + std::to_string(limit_) + " 个，不能读取",
                                "more than " + std::to_string(limit_) + " shared strings");
            strings_.add(item_.take());
            inItem_ = false;
        } else if (inItem_) {
            item_.end();
        }
        --depth_;
    }
    void text(std::string_view characters) override
    {
        if (!inItem_)
            return;
        item_.text(characters);
        // The size is checked as text accumulates, so an oversized item is refused before more of
        // it is buffered. The item number counts from 1 in the Chinese message and from 0 in the
        // English one.
        if (item_.size() > itemBytes_)
            throw XlsxError(FailureKind::Refused,
                            "工作簿的第 " + std::to_string(strings_.size() + 1) + " 个共享字符串超过 " +
                                std::to_string(itemBytes_) + " 字节，不能读取",
                            "shared string " + std::to_string(strings_.size()) + " is longer than " +
                                std::to_string(itemBytes_) + " bytes");
    }

private:
    SharedStrings& strings_;
    std::size_t limit_;
    std::size_t itemBytes_;
    int depth_ = 0;
    bool inItem_ = false;
    StringItem item_;
};

// Spreadsheet programs keep at most about 64,000 cell formats; a styles part
// claiming more is hostile, and the formats past this bound show no dates.
constexpr long kMostStyles = 65536;

// Which cell formats (cellXfs, by index) show their number as a date: from
// styleSheet > numFmts > numFmt and styleSheet > cellXfs > xf.
class StylesHandler : public XmlHandler {
public:
    // Yields one flag per xf in document order, so a cell's s attribute indexes it directly. A
    // format id with a numFmt entry is passed its code; any other id is passed an empty code.
    std::vector<bool> dateStyles() const
    {
        std::vector<bool> dates;
        for (const int id : formatIds_) {
            const auto code = codes_.find(id);
            dates.push_back(isDateFormat(id, code == codes_.end() ? std::string_view() : code->second));
        }
        return dates;
    }

    void start(std::string_view name, const XmlAttributes& attributes) override
    {
        ++depth_;
        // Each child of the root names the current section. numFmt and xf count only directly
        // inside numFmts and cellXfs, so the xf entries of other sections are ignored. Both
        // collections stop growing at kMostStyles entries.
        if (depth_ == 2)
            section_ = name;
        else if (depth_ == 3 && section_ == "numFmts" && name == "numFmt" && codes_.size() < kMostStyles)
            codes_[formatId(attributes)] = formatCode(attributes);
        else if (depth_ == 3 && section_ == "cellXfs" && name == "xf" && formatIds_.size() < kMostStyles)
            formatIds_.push_back(formatId(attributes));
    }
    void end(std::string_view) override { --depth_; }
    void text(std::string_view) override {}

private:
    static int formatId(const XmlAttributes& attributes)
    {
        const char* id = attributes.find("numFmtId");
        // A missing, non-numeric or over-bound numFmtId reads as 0.
        return static_cast<int>(digitsValue(id ? id : "", kMostStyles).value_or(0));
    }
    // A code longer than a spreadsheet program allows (255) is kept as none.
    static std::string formatCode(const XmlAttributes& attributes)
    {
        const char* code = attributes.find("formatCode");
        const std::string_view text = code ? code : "";
        return text.size() <= 255 ? std::string(text) : std::string();
    }

    int depth_ = 0;
    std::string section_;
    std::map<int, std::string> codes_;
    std::vector<int> formatIds_;
};

// How the cells of a workbook show numbers as dates.
struct DateStyles {
    std::vector<bool> styles; // per cell format: its number is a date
    bool date1904 = false;    // the workbook counts days from 1904-01-01

    // A style index past the table, such as one from a workbook without a styles part, is never a
    // date.
    bool isDate(std::size_t style) const { return style < styles.size() && styles[style]; }
};

// A date cell written as ISO 8601 text (t="d"), in the stored form.
std::string isoDateTime(std::string value)
{
    // Text shaped yyyy-MM-ddTHH:mm:ss loses the T and anything after the seconds, such as a
    // fraction or zone, and a bare yyyy-MM-dd gains 00:00:00. Any other text is returned as
    // stored.
    if (value.size() >= 10 && value[4] == '-' && value[7] == '-') {
        if (value.size() >= 19 && value[10] == 'T')
            return value.substr(0, 10) + ' ' + value.substr(11, 8);
        if (value.size() == 10)
            return value + " 00:00:00";
    }
    return value;
}

// Reads worksheet > sheetData > row > c, keeping the non-empty cells within
// the bounds.
class SheetHandler : public XmlHandler {
public:
    SheetHandler(Worksheet& sheet, SheetBounds bounds, const SharedStrings& shared, const DateStyles& dates,
                 std::size_t cellBytes)
        : sheet_(sheet), bounds_(std::move(bounds)), shared_(shared), dates_(dates), cellBytes_(cellBytes)
    {
    }

    void start(std::string_view name, const XmlAttributes& attributes) override
    {
        // An element's kind depends only on its parent's kind, so a <row> outside <sheetData> or a
        // <v> outside <c> becomes Other and is ignored along with its children.
        const Kind parent = path_.empty() ? Kind::None : path_.back();
        Kind kind = Kind::Other;
        if (parent == Kind::None && name == "worksheet") {
            kind = Kind::Worksheet;
        } else if (parent == Kind::Worksheet && name == "sheetData") {
            kind = Kind::SheetData;
        } else if (parent == Kind::SheetData && name == "row") {
            kind = Kind::Row;
            startRow(attributes);
        } else if (parent == Kind::Row && name == "c") {
            kind = Kind::Cell;
            startCell(attributes);
        } else if (parent == Kind::Cell && name == "v") {
            kind = Kind::Value;
        } else if (parent == Kind::Cell && name == "is") {
            kind = Kind::InlineString;
        } else if (parent == Kind::InlineString || parent == Kind::InsideInlineString) {
            kind = Kind::InsideInlineString;
            item_.start(name);
        }
        path_.push_back(kind);
    }

    void end(std::string_view) override
    {
        // Every start pushes exactly one kind, so this pop matches it; closing a cell is what
        // converts and stores it.
        const Kind kind = path_.back();
        path_.pop_back();
        if (kind == Kind::InsideInlineString)
            item_.end();
        else if (kind == Kind::Cell)
            endCell();
    }

    void text(std::string_view characters) override
    {
        // The text of a skipped cell is dropped unread, so a column beyond the bounds costs
        // nothing, however long it is.
        if (skipping_ || path_.empty())
            return;
        if (path_.back() == Kind::Value)
            value_ += characters;
        else if (path_.back() == Kind::InsideInlineString)
            item_.text(characters);
        // This is checked on each chunk of character data, so an oversized value is refused before
        // it is fully buffered.
        if (value_.size() > cellBytes_ || item_.size() > cellBytes_)
            throw XlsxError(FailureKind::Refused,
                            sheetLabel(sheet_.name) + "第 " + std::to_string(row_) + " 行第 " + std::to_string(column_) +
                                " 列的单元格超过 " + std::to_string(cellBytes_) + " 字节，不能读取",
                            sheet_.name + ": the cell in row " + std::to_string(row_) + ", column " +
                                std::to_string(column_) + " is longer than " + std::to_string(cellBytes_) + " bytes");
    }

private:
    enum class Kind { None, Worksheet, SheetData, Row, Cell, Value, InlineString, InsideInlineString, Other };

    void startRow(const XmlAttributes& attributes)
    {
        const char* r = attributes.find("r");
        // A row without r follows the previous one. Row numbers must rise strictly, so a repeated
        // or lower number, or one past kMaxRows, is corrupt. Example: rows 3 then 3 throw, while a
        // row after 5 with no r becomes 6.
        const auto number = r ? digitsValue(r, kMaxRows) : std::optional<long>(row_ + 1);
        if (!number || *number <= row_ || *number > kMaxRows)
            throw XlsxError(FailureKind::Corrupt, "工作簿已损坏：" + sheetLabel(sheet_.name) + "的行号有误",
                            sheet_.name + ": bad row number " + (r ? r : ""));
        row_ = static_cast<int>(*number);
        // Column numbering restarts, so a first cell without r lands in column 1.
        column_ = 0;
    }

    void startCell(const XmlAttributes& attributes)
    {
        // A cell without r takes the next column. With r, only the column is used, and the row
        // stays that of the enclosing <row>. Columns may go backwards; endCell then places or
        // replaces the cell by column.
        int refRow = row_, refColumn = column_ + 1;
        const char* ref = attributes.find("r");
        if ((ref && !parseCellReference(ref, refRow, refColumn)) || refColumn > kMaxColumns)
            throw XlsxError(FailureKind::Corrupt, "工作簿已损坏：" + sheetLabel(sheet_.name) + "的单元格引用有误",
                            sheet_.name + ": bad cell reference " + (ref ? ref : "after column " + std::to_string(column_)));
        column_ = refColumn;
        const char* type = attributes.find("t");
        type_ = type ? type : "";
        const char* style = attributes.find("s");
        // A missing or unreadable s means style 0.
        style_ = static_cast<std::size_t>(digitsValue(style ? style : "", kMostStyles).value_or(0));
        // Cells to the right of the bounds are parsed but dropped. The state of the previous cell
        // is reset here, including any leftover inline-string text.
        skipping_ = column_ > bounds_.columns;
        value_.clear();
        item_.take();
    }

    std::string cellText()
    {
        if (type_ == "inlineStr")
            return item_.take();
        if (type_ == "s") {
            // A shared-string value must be a plain index below the table's size; anything else is
            // corrupt.
            const auto index = digitsValue(value_, static_cast<long>(kMaxRows) * kMaxColumns);
            if (!index || static_cast<std::size_t>(*index) >= shared_.size())
                throw XlsxError(FailureKind::Corrupt,
                                "工作簿已损坏：" + sheetLabel(sheet_.name) + "引用了不存在的共享字符串",
                                sheet_.name + ": shared string " + value_);
            return shared_.at(static_cast<std::size_t>(*index));
        }
        if (type_ == "str")
            return decodeEscapes(value_);
        // A number in a date style becomes date text when the whole value parses and
        // serialDateTime gives a result; otherwise it falls through to the plain number text.
        if ((type_.empty() || type_ == "n") && dates_.isDate(style_)) {
            char* end = nullptr;
            const double serial = std::strtod(value_.c_str(), &end);
            if (!value_.empty() && *end == '\0')
                if (auto date = serialDateTime(serial, dates_.date1904))
                    return *date;
        }
        if (type_.empty() || type_ == "n")
            return numberText(value_);
        if (type_ == "d")
            return isoDateTime(value_);
        return value_; // b, e: their stored text
    }

    void endCell()
    {
        // A skipped cell only clears the flag, so the next cell starts fresh.
        if (skipping_) {
            skipping_ = false;
            return;
        }
        std::string text = cellText();
        // Empty values are never stored, so they neither create a row nor trip the row bound.
        if (text.empty())
            return;
        // The row bound is checked only for a non-empty cell, so blank rows below it are harmless.
        if (row_ > bounds_.rows)
            throw XlsxError(FailureKind::Refused,
                            sheetLabel(sheet_.name) + "第 " + std::to_string(row_) + " 行有数据，超出了允许的 " +
                                std::to_string(bounds_.rows) + " 行",
                            sheet_.name + ": a value in row " + std::to_string(row_));
        // A keep callback that returns false drops the cell, while one that throws aborts the
        // parse.
        if (bounds_.keep && !bounds_.keep(row_, column_, text))
            return;
        // Rows arrive in rising order, so appending keeps rows sorted, which the binary search in
        // Worksheet::cell needs.
        if (sheet_.rows.empty() || sheet_.rows.back().number != row_)
            sheet_.rows.push_back({row_, {}});
        auto& cells = sheet_.rows.back().cells;
        // Cells stay sorted by column even when references go backwards, and a second cell in the
        // same column replaces the first.
        auto at = std::lower_bound(cells.begin(), cells.end(), column_,
                                   [](const Worksheet::Cell& c, int col) { return c.column < col; });
        if (at != cells.end() && at->column == column_)
            at->text = std::move(text);
        else
            cells.insert(at, {column_, std::move(text)});
    }

    Worksheet& sheet_;
    SheetBounds bounds_;
    const SharedStrings& shared_;
    const DateStyles& dates_;
    std::size_t cellBytes_;
    std::vector<Kind> path_;
    int row_ = 0;
    int column_ = 0;
    std::string type_;
    std::size_t style_ = 0;
    bool skipping_ = false;
    std::string value_;
    StringItem item_;
};

// The <sheet> entries of the workbook part: name and relationship id.
class SheetListHandler : public XmlHandler {
public:
    // Pairs of sheet name and relationship id, in workbook order; either is "" when its attribute
    // is absent.
    std::vector<std::pair<std::string, std::string>> sheets;
    bool date1904 = false;

    void start(std::string_view name, const XmlAttributes& attributes) override
    {
        ++depth_;
        if (depth_ == 2 && name == "workbookPr") {
            const char* system = attributes.find("date1904");
            // Only "1" and "true" select the 1904 system, and the last workbookPr seen decides.
            date1904 = system && (std::string_view(system) == "1" || std::string_view(system) == "true");
        }
        if (depth_ == 2)
            inSheets_ = name == "sheets";
        else if (depth_ == 3 && inSheets_ && name == "sheet") {
            const char* sheetName = attributes.find("name");
            const char* id = attributes.find("id", true);
            sheets.emplace_back(sheetName ? sheetName : "", id ? id : "");
        }
    }
    void end(std::string_view) override { --depth_; }
    void text(std::string_view) override {}

private:
    int depth_ = 0;
    bool inSheets_ = false;
};

} // namespace

struct XlsxReader::Workbook {
    struct Sheet {
        std::string name;
        std::string part; // empty for a sheet that is not a worksheet (a chart sheet)
    };

    // Source is either a path or a FileImage, and partBytes bounds every part the package
    // inflates.
    template <typename Source>
    Workbook(const Source& source, WorkbookLimits l) : package(source, l.partBytes), limits(l)
    {
    }

    // The table is parsed on first use and kept for every later sheet. A workbook without the part
    // gets an empty table, so any s cell then fails as corrupt.
    const SharedStrings& sharedStrings()
    {
        if (!shared) {
            shared.emplace();
            if (!sharedStringsPart.empty()) {
                SharedStringsHandler handler(*shared, limits);
                package.parse(sharedStringsPart, handler);
            }
        }
        return *shared;
    }

    // Styles are read lazily in the same way. date1904 was already filled from the workbook part,
    // so only the per-format flags come from here.
    const DateStyles& dateStyles()
    {
        if (!stylesRead) {
            stylesRead = true;
            if (!stylesPart.empty()) {
                StylesHandler handler;
                package.parse(stylesPart, handler);
                dates.styles = handler.dateStyles();
            }
        }
        return dates;
    }

    // Both tables are loaded before the handler is built, so their parts are parsed before the
    // sheet part. A sheet without a worksheet part comes back with its name and no rows.
    Worksheet read(const Sheet& entry, SheetBounds bounds)
    {
        Worksheet sheet;
        sheet.name = entry.name;
        if (!entry.part.empty()) {
            SheetHandler handler(sheet, std::move(bounds), sharedStrings(), dateStyles(), limits.cellBytes);
            package.parse(entry.part, handler);
        }
        return sheet;
    }

    XlsxPackage package;
    WorkbookLimits limits;
    std::vector<Sheet> sheets;
    std::string sharedStringsPart; // empty when the workbook has none
    std::optional<SharedStrings> shared;
    std::string stylesPart; // empty when the workbook has none
    bool stylesRead = false;
    DateStyles dates;
};

bool parseCellReference(std::string_view ref, int& row, int& column)
{
    std::size_t i = 0;
    long col = 0;
    // Letters build a base-26 number with A as 1: "AB" is 1*26+2 = 28. The loop stops once col
    // passes kMaxColumns, and any letters left over then fail the end-of-text check.
    while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i])) && col <= kMaxColumns) {
        col = col * 26 + (std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1);
        ++i;
    }
    long r = 0;
    std::size_t digits = i;
    // The digits follow, and the guard on r likewise stops the value from growing past kMaxRows.
    while (i < ref.size() && std::isdigit(static_cast<unsigned char>(ref[i])) && r <= kMaxRows) {
        r = r * 10 + (ref[i] - '0');
        ++i;
    }
    // A reference needs at least one letter, at least one digit, nothing after them and both
    // numbers in range. So "A", "12", "A1B" and "$A$1" all fail, while lowercase letters are
    // accepted.
    if (digits == 0 || i == digits || i != ref.size() || col < 1 || col > kMaxColumns || r < 1 || r > kMaxRows)
        return false;
    row = static_cast<int>(r);
    column = static_cast<int>(col);
    return true;
}

namespace {
// This has static storage, so the references returned for missing cells stay valid.
const std::string kEmptyCell;
}

// Binary search over the cells, relying on the column order that endCell keeps.
const std::string& Worksheet::Row::cell(int column) const
{
    auto at = std::lower_bound(cells.begin(), cells.end(), column, [](const Cell& c, int col) { return c.column < col; });
    return at != cells.end() && at->column == column ? at->text : kEmptyCell;
}

const std::string& Worksheet::cell(int row, int column) const
{
    // Rows are searched the same way, and a missing row gives the empty cell without searching any
    // cells.
    auto r = std::lower_bound(rows.begin(), rows.end(), row, [](const Row& x, int n) { return x.number < n; });
    return r == rows.end() || r->number != row ? kEmptyCell : r->cell(column);
}

XlsxReader::XlsxReader(const std::filesystem::path& file, WorkbookLimits limits)
    : workbook_(std::make_unique<Workbook>(file, limits))
{
    // The file name is used only in the error for a workbook with no sheets.
    readSheetList(file.filename().string());
}

XlsxReader::XlsxReader(const FileImage& image, WorkbookLimits limits)
    : workbook_(std::make_unique<Workbook>(image, limits))
{
    readSheetList(image.name);
}

void XlsxReader::readSheetList(const std::string& fileName)
{
    auto& package = workbook_->package;
    // The package relationships name the workbook part, and without an officeDocument entry this
    // path is assumed. When there are several, the one with the last id in map order wins.
    std::string workbookPart = "xl/workbook.xml";
    for (const auto& [id, rel] : package.relationships(""))
        if (rel.type == "officeDocument")
            workbookPart = rel.target;
    const auto rels = package.relationships(workbookPart);
    for (const auto& [id, rel] : rels) {
        // A shared-strings or styles relationship counts only when its target exists; otherwise
        // the workbook reads as having none.
        if (rel.type == "sharedStrings" && package.has(rel.target))
            workbook_->sharedStringsPart = rel.target;
        if (rel.type == "styles" && package.has(rel.target))
            workbook_->stylesPart = rel.target;
    }
    // The workbook part is parsed after its relationships are read, because each sheet's id is
    // resolved against them.
    SheetListHandler list;
    package.parse(workbookPart, list);
    workbook_->dates.date1904 = list.date1904;
    for (const auto& [name, id] : list.sheets) {
        auto rel = rels.find(id);
        if (rel == rels.end())
            throw XlsxError(FailureKind::Corrupt, "工作簿已损坏：" + sheetLabel(name) + "缺少内容部件",
                            name + ": no relationship " + id);
        // Every listed sheet needs a relationship. One whose type is not worksheet is kept by
        // name, with no part to parse.
        workbook_->sheets.push_back({name, rel->second.type == "worksheet" ? rel->second.target : std::string()});
    }
    // This check is what guarantees that sheetNames is never empty.
    if (workbook_->sheets.empty())
        throw XlsxError(FailureKind::Corrupt, "工作簿中没有工作表", "no sheets: " + fileName);
}

XlsxReader::~XlsxReader() = default;

std::vector<std::string> XlsxReader::sheetNames() const
{
    std::vector<std::string> names;
    for (const auto& s : workbook_->sheets)
        names.push_back(s.name);
    return names;
}

std::optional<Worksheet> XlsxReader::sheet(std::string_view name, SheetBounds bounds) const
{
    // A linear search in which the first sheet with a matching name wins. Each call parses the
    // sheet part again, because no worksheet is cached.
    for (const auto& s : workbook_->sheets)
        if (s.name == name)
            return workbook_->read(s, bounds);
    return std::nullopt;
}

Worksheet XlsxReader::sheetAt(std::size_t index, SheetBounds bounds) const
{
    // The index is checked by vector::at, and each call parses the sheet anew.
    return workbook_->read(workbook_->sheets.at(index), bounds);
}

} // namespace veltora::sheets
