#pragma once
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

    // The five codes joined: 20 characters for a well-formed row.
    std::string key() const;
    // The five lines the symbol carries (UTF-8, lines joined by CR LF, trimmed).
    std::string text() const;
};

// Every cargo position, then every tank of the enterprise.
std::vector<LabelRow> labelRows(db::Database& db, const std::string& qyzzjgdm);

// Where label number `index` (from 0) goes, rows and columns counted from 1:
// the symbol covers rows startRow to startRow + 8 of `column`, the key sits in
// startRow + 9. Four labels a block row (C, F, I, L); block rows 10 rows
// apart with 5 more after every third (1, 11, 21, 36, 46, 56, 71, …). Every
// third block row begins a printed page (A4 landscape at a fixed scale), so
// a page break never cuts a label.
struct LabelPlace {
    int startRow;
    int column;
};
LabelPlace labelPlace(std::size_t index);

// The file name of a label's symbol picture under temp/: the key when it is
// plain letters and digits, else a hexadecimal spelling of it (a key never
// becomes a path).
std::string symbolFileName(const std::string& key);

// Writes the label sheet of the enterprise to `target` (.xlsx), the symbol
// pictures into `tempDir` (kept there). The workbook appears only when every
// label was written. Throws QrEncodeError when the encoder refuses a text,
// std::runtime_error for other failures. Returns the number of labels.
std::size_t writeLabelSheet(db::Database& db, const std::string& qyzzjgdm, const std::filesystem::path& tempDir,
                            const std::filesystem::path& target,
                            const std::function<void(double)>& progress = {});

} // namespace veltora::documents
