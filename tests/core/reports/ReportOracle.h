#pragma once
#include "reports/ReportDefinition.h"
#include "reports/ReportEngine.h"
#include "shell/RunContext.h"

#include <vector>

namespace veltora::db { class Database; }

namespace veltora::test {

// The rows of a table as one SELECT with a correlated scalar subquery per
// measure column (a total column repeats the subqueries it adds up), the
// provincial level as the union of its parts sorted by part and code. Slow by
// design: it is the plain reading of the rules that the engine must agree with.
std::vector<reports::ReportRow> oracleReportRows(db::Database& db, const reports::ReportDefinition& definition,
                                                 const shell::SummaryScope& scope);

} // namespace veltora::test
