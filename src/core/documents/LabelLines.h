#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltora::documents {

// A line printed under a label's symbol. A sheet prints any of them, always
// in this order.
enum class LabelLine { Key, Depot, Store, Bay, Position };
inline constexpr LabelLine kLabelLineOrder[] = {LabelLine::Key, LabelLine::Depot, LabelLine::Store, LabelLine::Bay,
                                                LabelLine::Position};

// The lines a sheet prints, in the order above, each once.
using LabelLines = std::vector<LabelLine>;

// What a sheet prints unless told otherwise: the key alone.
inline LabelLines keyLineOnly() { return {LabelLine::Key}; }

// The line of that name on the command line (key, depot, warehouse, bay,
// position), nothing for another word.
std::optional<LabelLine> labelLineNamed(std::string_view name);
// The names joined by commas, for messages.
std::string labelLineNames();
// The line's caption in the windows: "编码（20位）", "库区名称", …
const char* labelLineCaption(LabelLine line);

// The lines in their printed order, each once.
LabelLines orderedLabelLines(const LabelLines& lines);

// How a line of text fits the width of a label: the font size in points and
// the text, cut and ended with "…" when even the smallest size is too wide.
struct FittedLine {
    double fontSize;
    std::string text;
};

// Sizes `text` for `widthPoints` of a label cell: the largest whole size up
// to `largest` at which it fits, never below `smallest`. Widths are measured
// as the sheet's 宋体 draws them: half the size for a character GBK writes in
// one byte, the whole size for one of two bytes.
FittedLine fitLabelLine(std::string_view text, double widthPoints, double largest, double smallest);

} // namespace veltora::documents
