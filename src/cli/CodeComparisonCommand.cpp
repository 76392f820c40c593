// report codes: the code comparison summary of a scope as CSV.
#include "CodeComparisonCommand.h"
#include "reports/CodeComparison.h"

#include <iostream>

namespace veltora::cli {

void runCodeComparisonReport(Context& context, const shell::SummaryScope& scope, const std::string& csv)
{
    // --csv has no default, so an empty path is refused before the database is queried.
    if (csv.empty())
        throw UserError("report codes writes CSV: give --csv FILE");
    const auto rows = reports::codeComparisonRows(context.database(), reports::scopeFilter(scope));
    // Errors from writing the file become UserError and are reported as a failure the user caused.
    try {
        reports::writeCodeComparisonCsv(rows, csv);
    } catch (const std::runtime_error& e) {
        throw UserError(e.what());
    }
    std::cout << rows.size() << " cargo positions and tanks written to " << csv << "\n";
}

} // namespace veltora::cli
