/*
 * Writes every summary table of a scope to its own workbook in one folder. It makes the folder,
 * then buildReports computes all tables in a single call. Each table's rows then become a grid
 * titled for the scope, saved under a numbered file name. Progress runs from 0 to 0.8 while
 * building and from 0.8 to 1 as files are written.
 */
#include "reports/ReportBatch.h"
#include "base/Failure.h"
#include "reports/ReportEngine.h"
#include "reports/ReportFiles.h"
#include "reports/ReportGrid.h"
#include "reports/SummaryLevel.h"

#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace veltora::reports {

std::string batchFileName(const ReportDefinition& definition, const shell::SummaryScope& scope)
{
    char number[8];
    // Two digits with a leading zero: table 7 gives "07" and table 27 gives "27".
    std::snprintf(number, sizeof number, "%02d", definition.table);
    const std::string name = scopeName(scope);
    // Example: table 3 in a scope named X gives "03.业务类型情况表-X.xlsx"; an empty scope name drops the
    // dash as well.
    return std::string(number) + "." + std::string(definition.caption) + (name.empty() ? "" : "-" + name) + ".xlsx";
}

std::vector<fs::path> writeAllReportWorkbooks(db::Database& db, const shell::SummaryScope& scope,
                                              const std::string& summaryUnitCaption, const fs::path& folder,
                                              const std::function<void(double)>& progress)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw systemFailure(error.value(), "文件夹" + folder.string(), "create_directories: " + error.message());

    // Pointers are kept in definition order, so tables[i] below belongs to all[i].
    std::vector<const ReportDefinition*> all;
    for (const auto& d : reportDefinitions())
        all.push_back(&d);
    // Building takes most of the time; writing the small workbooks the rest.
    constexpr double kBuildShare = 0.8;
    const auto tables = buildReports(db, all, summaryLevel(scope), [&](double share) {
        if (progress)
            progress(share * kBuildShare);
    });
    std::vector<fs::path> written;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const ReportDefinition& d = *all[i];
        const fs::path target = folder / batchFileName(d, scope);
        writeReportWorkbook(makeReportGrid(d, regionTitle(scope, std::string(d.title)), summaryUnitCaption, tables[i]),
                            target);
        written.push_back(target);
        if (progress)
            progress(kBuildShare + (1 - kBuildShare) * double(i + 1) / double(all.size()));
    }
    return written;
}

} // namespace veltora::reports
