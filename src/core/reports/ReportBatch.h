#pragma once
#include "reports/ReportDefinition.h"
#include "shell/RunContext.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::reports {

// The file name of a table's workbook among all of a scope:
// "<two-digit number>.<caption>-<scope name>.xlsx", so the files sort by number.
std::string batchFileName(const ReportDefinition& definition, const shell::SummaryScope& scope);

// Builds all 27 tables of the scope together (one pass over each source
// table) and writes their workbooks into `folder`, made when missing. Returns
// the files in table order. `progress` gets 0..1 as tables are built and
// written; whatever it throws stops the run, and the workbooks already
// written stay. Throws a Failure when the folder or a file cannot be written.
std::vector<std::filesystem::path> writeAllReportWorkbooks(db::Database& db, const shell::SummaryScope& scope,
                                                           const std::string& summaryUnitCaption,
                                                           const std::filesystem::path& folder,
                                                           const std::function<void(double)>& progress = {});

} // namespace veltora::reports
