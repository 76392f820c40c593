#pragma once
#include "Context.h"

#include <string>

namespace veltora::cli {

// "report codes": writes the code comparison summary of `scope` as CSV.
void writeCodeComparisonReport(Context& context, const shell::SummaryScope& scope, const std::string& csv);

} // namespace veltora::cli
