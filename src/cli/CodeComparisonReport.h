#pragma once
#include "Context.h"

#include <string>

namespace veltora::cli {

// "report codes": writes the code comparison summary of `scope` as CSV (for
// programs) or as a workbook of text cells (for people: codes keep their
// leading zeros), exactly one of them.
void writeCodeComparisonReport(Context& context, const shell::SummaryScope& scope, const std::string& csv,
                               const std::string& xlsx);

} // namespace veltora::cli
