#pragma once
#include "documents/LabelLines.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::documents {

// One printable label: a cargo position, or a tank with its tank code in the
// warehouse place, bay "000" and position "01".
struct LabelRow {
    std::string qyzzjgdm, kdbm, cfbm, ajbh, hwbh;
    // The names printed under the symbol when asked for: the depot's, the
    // warehouse's or tank's, the bay's and the cargo position's ("" for a
    // tank's bay and position, and where the record has none).
    std::string depotName, storeName, bayName, positionName;

    // The five codes joined: 20 characters for a well-formed row.
    std::string key() const;
    // The five lines the symbol carries (UTF-8, lines joined by CR LF, trimmed).
    std::string text() const;
    // The text of one printed line: the key or one of the names.
    std::string line(LabelLine which) const;
};

// Every cargo position, then every tank of the enterprise.
std::vector<LabelRow> labelRows(db::Database& db, const std::string& qyzzjgdm);

// Where label number `index` (from 0) of a sheet printing `lines` lines under
// each symbol goes, rows and columns counted from 1: the symbol covers rows
// startRow to startRow + 8 of `column`, the lines follow from startRow + 9.
// Four labels a block row (C, F, I, L); block rows 9 + lines rows apart with
// a few more after every third, as many as the page leaves (for the key
// alone: 1, 11, 21, 36, 46, 56, 71, …). Every third block row begins a
// printed page (A4 landscape at a fixed scale), so a page break never cuts a
// label.
struct LabelPlace {
    int startRow;
    int column;
};
LabelPlace labelPlace(std::size_t index, std::size_t lines = 1);

// What line `line` of a label printing `lineCount` lines shows, at what size,
// and the height in points of each line's row: as the sheet writes them.
FittedLine printedLabelLine(const LabelRow& row, LabelLine line, std::size_t lineCount);
double labelLineRowPoints(std::size_t lineCount);

// The file name of a label's symbol picture under temp/: the key when it is
// plain letters and digits, else a hexadecimal spelling of it (a key never
// becomes a path).
std::string symbolFileName(const std::string& key);

// Writes the label sheet of the enterprise to `target` (.xlsx), the symbol
// pictures into `tempDir` (kept there), `lines` printed under each symbol in
// their order, each sized to the label's width. The workbook appears only
// when every label was written. Throws QrEncodeError when the encoder refuses
// a text, std::runtime_error for other failures. Returns the number of labels.
std::size_t writeLabelSheet(db::Database& db, const std::string& qyzzjgdm, const std::filesystem::path& tempDir,
                            const std::filesystem::path& target,
                            const std::function<void(double)>& progress = {},
                            const LabelLines& lines = keyLineOnly());

} // namespace veltora::documents
