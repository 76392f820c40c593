// Feeds arbitrary bytes to the import as an upload spreadsheet: it is read
// and checked, then written into a blank database in memory inside a
// transaction that is rolled back, each stored enterprise met with "keep"
// and "replace" in turn. A Failure (the workbook's refusals and the
// engine's errors) is the expected answer to a bad spreadsheet.
#include "FuzzSupport.h"
#include "db/Transaction.h"
#include "exchange/ImportAccount.h"
#include "exchange/SpreadsheetImport.h"

#include <cstddef>
#include <cstdint>

using namespace veltora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static db::Database target = fuzz::surveyWithOneEnterprise();
    const FileImage workbook{"fuzz.xlsx", std::string(fuzz::textOf(data, size)), {}};
    try {
        const auto checked = exchange::readSpreadsheet(workbook, fuzz::deliveredConfiguration());
        db::Transaction write(target);
        bool replace = false;
        exchange::ArchiveAccount account;
        exchange::writeSpreadsheet(target, checked, [&](const std::string&) { return replace = !replace; }, account);
    } catch (const Failure&) {
    }
    return 0;
}
