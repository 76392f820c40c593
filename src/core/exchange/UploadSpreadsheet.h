#pragma once
#include <filesystem>

namespace veltora::db { class Database; }

namespace veltora::exchange {

struct ExchangeConfiguration;

// Writes the upload spreadsheet: the k-th exchanged table fills sheet k,
// named by its caption; row 1 holds the caption of each column flagged for
// the spreadsheet in the column of its column-sheet row (so column numbers
// equal column-sheet row numbers and unflagged columns stay empty); every
// record follows as one row of text cells, 14.25 points high, dates as
// "yyyy-mm-dd hh:nn:ss". Empty sheets are added until there are as many
// sheets as table-list rows.
void writeUploadSpreadsheet(db::Database& db, const ExchangeConfiguration& config,
                            const std::filesystem::path& target);

} // namespace veltora::exchange
