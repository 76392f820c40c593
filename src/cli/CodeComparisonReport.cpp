// report codes: the code comparison summary of a scope as CSV or workbook.
#include "CodeComparisonReport.h"
#include "base/Failure.h"
#include "reports/CodeComparisonFiles.h"
#include "reports/SummaryLevel.h"

namespace veltora::cli {

void writeCodeComparisonReport(Context& context, const shell::SummaryScope& scope, const std::string& csv,
                               const std::string& xlsx)
{
    if (csv.empty() == xlsx.empty())
        throw Failure(FailureKind::Refused, "请给出 --csv FILE 或 --xlsx FILE 之一。");
    const auto filter = reports::scopeFilter(scope);
    std::size_t rows = 0;
    if (!csv.empty()) {
        rows = reports::writeCodeComparisonCsv(context.database(), filter, csv, context.progress("codes"));
    } else {
        // Titled as the window titles the list of the whole scope.
        reports::CodeComparisonWorkbook out(xlsx, reports::scopeName(scope) + reports::kCodeComparisonTitle,
                                            shell::summaryUnitCaption(scope));
        rows = reports::writeCodeComparison(context.database(), filter, out, context.progress("codes"));
    }
    context.out << rows << " cargo positions and tanks written to " << (csv.empty() ? xlsx : csv) << "\n";
}

} // namespace veltora::cli
