/*
 * Maps label lines to their command-line names and captions through one table, orders a chosen set
 * by kLabelLineOrder, and fits a name to a label's width. Widths count GBK bytes at half the font
 * size each. fitLabelLine first tries the size that exactly fills the width. If that is below the
 * smallest size, it drops trailing UTF-8 characters until the text plus "…" fits at the smallest
 * size.
 */
#include "documents/LabelLines.h"
#include "text/Gbk.h"

#include <algorithm>
#include <cmath>

namespace veltora::documents {

namespace {

struct LineText {
    LabelLine line;
    std::string_view name;
    const char* caption;
};

constexpr LineText kLines[] = {
    {LabelLine::Key, "key", "编码（20位）"},
    {LabelLine::Depot, "depot", "库区名称"},
    {LabelLine::Store, "warehouse", "仓房（油罐）名称"},
    {LabelLine::Bay, "bay", "廒间名称"},
    {LabelLine::Position, "position", "货位名称"},
};

const LineText& textOf(LabelLine line)
{
    // Every LabelLine enumerator has a row in kLines, so find_if never reaches the end.
    return *std::find_if(std::begin(kLines), std::end(kLines), [line](const LineText& t) { return t.line == line; });
}

constexpr std::string_view kEllipsis = "…";

// Points the text takes at `size`: half the size a GBK byte.
double widthAt(std::string_view text, double size) { return static_cast<double>(text::gbkByteLength(text)) * size / 2; }

// The text less its last character (UTF-8).
void dropLastCharacter(std::string& text)
{
    // Continuation bytes (10xxxxxx) go first, then the lead byte, so a multi-byte character is
    // removed whole.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty())
        text.pop_back();
}

} // namespace

std::optional<LabelLine> labelLineNamed(std::string_view name)
{
    for (const auto& t : kLines)
        if (t.name == name)
            return t.line;
    return std::nullopt;
}

std::string labelLineNames()
{
    std::string names;
    for (const auto& t : kLines)
        names += (names.empty() ? "" : ",") + std::string(t.name);
    return names;
}

const char* labelLineCaption(LabelLine line) { return textOf(line).caption; }

LabelLines orderedLabelLines(const LabelLines& lines)
{
    LabelLines ordered;
    for (LabelLine line : kLabelLineOrder)
        if (std::find(lines.begin(), lines.end(), line) != lines.end())
            ordered.push_back(line);
    return ordered;
}

FittedLine fitLabelLine(std::string_view text, double widthPoints, double largest, double smallest)
{
    const double bytes = static_cast<double>(text::gbkByteLength(text));
    // Empty text fits at any size; returning here also avoids dividing by zero below.
    if (bytes == 0)
        return {largest, std::string(text)};
    // E.g. 20 GBK bytes in 129 points give floor(258 / 20) = 12, which is then capped at largest.
    const double size = std::floor(2 * widthPoints / bytes);
    if (size >= smallest)
        return {std::min(largest, size), std::string(text)};
    std::string cut(text);
    while (!cut.empty() && widthAt(cut, smallest) + widthAt(kEllipsis, smallest) > widthPoints)
        dropLastCharacter(cut);
    return {smallest, cut + std::string(kEllipsis)};
}

} // namespace veltora::documents
