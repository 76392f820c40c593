#pragma once
#include "base/Failure.h"

#include <filesystem>
#include <string>
#include <vector>

namespace veltora::db { struct SurveyTable; }

namespace veltora::exchange {

// An exchange configuration that cannot be used (a damaged or incomplete
// template/configuration.xlsx); the message names the fault.
class ConfigurationError : public Failure {
public:
    explicit ConfigurationError(const std::string& message, std::string detail = {})
        : Failure(FailureKind::Corrupt, message, std::move(detail))
    {
    }
};

// The type word of a column sheet: "Date", "Int", "Float", "String" (or any
// other word, treated like "String").
enum class ExchangeType { String, Date, Int, Float };

struct ExchangeColumn {
    int sheetRow;        // row in the column sheet = column in an upload spreadsheet
    std::string name;    // always one of the table's merge columns
    std::string caption;
    bool inSpreadsheet;  // column 3 "1": written to an upload spreadsheet
    ExchangeType type;
    bool key;            // column 5 "1"
};

struct ExchangeTable {
    std::string name;    // always one of the six survey tables
    std::string caption; // sheet name in an upload spreadsheet
    bool exchanged;      // column 3 "1"
    const db::SurveyTable* survey = nullptr; // its fixed definition
    std::vector<ExchangeColumn> columns;     // empty when not exchanged
};

// Which tables and columns travel in upload archives: the table list (first
// sheet) and one column sheet per table of template/configuration.xlsx.
struct ExchangeConfiguration {
    std::vector<ExchangeTable> tables; // one per table-list row, in order
    int tableListRows = 0;             // last used row of the table list

    // Reads and checks the workbook: every exchanged table and every column
    // must be in the fixed lists of the survey tables, and tz_qiye must be
    // exchanged before any other table (enterprises are replaced first).
    static ExchangeConfiguration read(const std::filesystem::path& workbook);
};

// The delivered configuration workbook, relative to the program folder.
std::filesystem::path configurationWorkbook(const std::filesystem::path& appDir);

// Writes the delivered configuration workbook from `tableList` (CSV: table,
// caption, exchanged) and the column definitions of the survey schema.
void buildConfigurationWorkbook(const std::filesystem::path& tableList, const std::filesystem::path& target);

} // namespace veltora::exchange
