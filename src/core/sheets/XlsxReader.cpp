#include "sheets/XlsxReader.h"
#include "zip/ZipReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace veltora::sheets {

namespace {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Element and attribute names compared without their namespace prefix
// ("x:sheet" and "sheet" are the same element).
std::string_view localName(const char* name)
{
    std::string_view n(name);
    auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

pugi::xml_node child(pugi::xml_node node, std::string_view name)
{
    for (auto c : node.children())
        if (c.type() == pugi::node_element && localName(c.name()) == name)
            return c;
    return {};
}

// The r:id attribute of a <sheet>, whatever prefix the relationships namespace got.
std::string relationshipId(pugi::xml_node sheet)
{
    for (auto a : sheet.attributes()) {
        std::string_view n(a.name());
        if (n.find(':') != std::string_view::npos && localName(a.name()) == "id")
            return a.value();
    }
    return {};
}

// "_x000D_" and the like encode characters XML cannot carry.
std::string decodeEscapes(std::string text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            char* end = nullptr;
            std::string hex = text.substr(i + 2, 4);
            unsigned long code = std::strtoul(hex.c_str(), &end, 16);
            if (end == hex.c_str() + 4) {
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

// The text of a string item (<si> or <is>): its <t>, or the <t> of each run;
// phonetic runs (<rPh>) are not part of the text.
std::string stringItemText(pugi::xml_node item)
{
    std::string text;
    for (auto c : item.children()) {
        auto name = localName(c.name());
        if (name == "t") {
            text += c.text().get();
        } else if (name == "r") {
            if (auto t = child(c, "t"))
                text += t.text().get();
        }
    }
    return decodeEscapes(std::move(text));
}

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

std::string folderOf(const std::string& part)
{
    auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// Resolves a relationship target against the folder of the part that names it:
// "/xl/worksheets/sheet1.xml" is absolute, "worksheets/sheet1.xml" and
// "../xl/x.xml" are relative.
std::string resolveTarget(const std::string& sourcePart, const std::string& target)
{
    std::string joined = !target.empty() && target[0] == '/' ? target.substr(1) : folderOf(sourcePart) + target;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        auto slash = joined.find('/', start);
        if (slash == std::string::npos)
            slash = joined.size();
        std::string piece = joined.substr(start, slash - start);
        if (piece == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = slash + 1;
    }
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

struct Relationship {
    std::string type;   // last segment of the type URI ("worksheet", "sharedStrings", …)
    std::string target; // resolved part name
};

class Package {
public:
    Package(const std::filesystem::path& file, std::uint64_t limit) : zip_(file), limit_(limit) {}

    bool has(const std::string& part) const { return lookup(part) >= 0; }

    pugi::xml_document xml(const std::string& part) const
    {
        auto index = lookup(part);
        if (index < 0)
            throw XlsxError("the workbook lacks its part " + part);
        std::string bytes = zip_.read(static_cast<std::size_t>(index), limit_);
        pugi::xml_document doc;
        auto result = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
        if (!result)
            throw XlsxError("the workbook part " + part + " is not well-formed XML: " + result.description());
        return doc;
    }

    std::map<std::string, Relationship> relationships(const std::string& part) const
    {
        std::string relsPart = folderOf(part) + "_rels/" + part.substr(folderOf(part).size()) + ".rels";
        std::map<std::string, Relationship> out;
        if (!has(relsPart))
            return out;
        auto doc = xml(relsPart);
        for (auto r : child(doc, "Relationships").children()) {
            if (localName(r.name()) != "Relationship" || std::string_view(r.attribute("TargetMode").value()) == "External")
                continue;
            std::string type = r.attribute("Type").value();
            type = type.substr(type.rfind('/') + 1);
            out[r.attribute("Id").value()] = {type, resolveTarget(part, r.attribute("Target").value())};
        }
        return out;
    }

private:
    // Part names are compared case-insensitively, as OPC requires.
    std::int64_t lookup(const std::string& part) const
    {
        auto same = [](const std::string& a, const std::string& b) {
            return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                       return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
                   });
        };
        const auto& entries = zip_.entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (same(entries[i].name, part))
                return static_cast<std::int64_t>(i);
        return -1;
    }

    zip::ZipReader zip_;
    std::uint64_t limit_;
};

std::vector<std::string> readSharedStrings(const Package& package, const std::string& part)
{
    std::vector<std::string> strings;
    auto doc = package.xml(part);
    for (auto si : child(doc, "sst").children())
        if (localName(si.name()) == "si")
            strings.push_back(stringItemText(si));
    return strings;
}

void putCell(Worksheet& sheet, int row, int column, std::string text)
{
    if (text.empty())
        return;
    if (static_cast<int>(sheet.rows.size()) < row)
        sheet.rows.resize(static_cast<std::size_t>(row));
    auto& cells = sheet.rows[static_cast<std::size_t>(row - 1)];
    auto at = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const Worksheet::Cell& c, int col) { return c.column < col; });
    if (at != cells.end() && at->column == column)
        at->text = std::move(text);
    else
        cells.insert(at, {column, std::move(text)});
}

void readWorksheet(const Package& package, const std::string& part, const std::vector<std::string>& shared,
                   Worksheet& sheet)
{
    auto doc = package.xml(part);
    auto data = child(child(doc, "worksheet"), "sheetData");
    int rowNumber = 0;
    for (auto row : data.children()) {
        if (localName(row.name()) != "row")
            continue;
        int r = row.attribute("r").as_int(rowNumber + 1);
        if (r <= rowNumber || r > kMaxRows)
            throw XlsxError("sheet " + sheet.name + " has a bad row number");
        rowNumber = r;
        int column = 0;
        for (auto c : row.children()) {
            if (localName(c.name()) != "c")
                continue;
            int refRow = rowNumber, refColumn = column + 1;
            if (auto ref = c.attribute("r"); ref && !parseCellReference(ref.value(), refRow, refColumn))
                throw XlsxError("sheet " + sheet.name + " has a bad cell reference");
            if (refColumn > kMaxColumns)
                throw XlsxError("sheet " + sheet.name + " has a bad cell reference");
            column = refColumn;
            std::string_view type = c.attribute("t").value();
            std::string text;
            if (type == "inlineStr") {
                text = stringItemText(child(c, "is"));
            } else {
                std::string v = child(c, "v").text().get();
                if (type == "s") {
                    char* end = nullptr;
                    unsigned long index = std::strtoul(v.c_str(), &end, 10);
                    if (v.empty() || *end != '\0' || index >= shared.size())
                        throw XlsxError("sheet " + sheet.name + " names a shared string that does not exist");
                    text = shared[index];
                } else if (type == "str") {
                    text = decodeEscapes(v);
                } else if (type.empty() || type == "n") {
                    text = numberText(v);
                } else {
                    text = v; // b, e, d: their stored text
                }
            }
            putCell(sheet, rowNumber, column, std::move(text));
        }
    }
}

} // namespace

bool parseCellReference(std::string_view ref, int& row, int& column)
{
    std::size_t i = 0;
    long col = 0;
    while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i])) && col <= kMaxColumns) {
        col = col * 26 + (std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1);
        ++i;
    }
    long r = 0;
    std::size_t digits = i;
    while (i < ref.size() && std::isdigit(static_cast<unsigned char>(ref[i])) && r <= kMaxRows) {
        r = r * 10 + (ref[i] - '0');
        ++i;
    }
    if (digits == 0 || i == digits || i != ref.size() || col < 1 || col > kMaxColumns || r < 1 || r > kMaxRows)
        return false;
    row = static_cast<int>(r);
    column = static_cast<int>(col);
    return true;
}

const std::string& Worksheet::cell(int row, int column) const
{
    static const std::string empty;
    if (row < 1 || row > lastRow())
        return empty;
    const auto& cells = rows[static_cast<std::size_t>(row - 1)];
    auto at = std::lower_bound(cells.begin(), cells.end(), column, [](const Cell& c, int col) { return c.column < col; });
    return at != cells.end() && at->column == column ? at->text : empty;
}

XlsxReader::XlsxReader(const std::filesystem::path& file, std::uint64_t partLimit)
{
    try {
        Package package(file, partLimit);
        std::string workbookPart = "xl/workbook.xml";
        for (const auto& [id, rel] : package.relationships(""))
            if (rel.type == "officeDocument")
                workbookPart = rel.target;
        auto rels = package.relationships(workbookPart);
        std::vector<std::string> shared;
        for (const auto& [id, rel] : rels)
            if (rel.type == "sharedStrings" && package.has(rel.target))
                shared = readSharedStrings(package, rel.target);
        auto workbook = package.xml(workbookPart);
        for (auto s : child(child(workbook, "workbook"), "sheets").children()) {
            if (localName(s.name()) != "sheet")
                continue;
            Worksheet sheet;
            sheet.name = s.attribute("name").value();
            auto rel = rels.find(relationshipId(s));
            if (rel == rels.end())
                throw XlsxError("sheet " + sheet.name + " has no part");
            if (rel->second.type == "worksheet")
                readWorksheet(package, rel->second.target, shared, sheet);
            sheets_.push_back(std::move(sheet));
        }
    } catch (const zip::ZipError& e) {
        throw XlsxError(e.what());
    }
    if (sheets_.empty())
        throw XlsxError("the workbook has no sheets: " + file.filename().string());
}

const Worksheet* XlsxReader::sheet(std::string_view name) const
{
    for (const auto& s : sheets_)
        if (s.name == name)
            return &s;
    return nullptr;
}

} // namespace veltora::sheets
