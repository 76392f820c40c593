// report codes: the code comparison summary of a scope as CSV.
#include "CodeComparisonReport.h"
#include "base/Failure.h"
#include "reports/CodeComparisonFiles.h"

namespace veltora::cli {

void writeCodeComparisonReport(Context& context, const shell::SummaryScope& scope, const std::string& csv)
{
    if (csv.empty())
        throw Failure(FailureKind::Refused, "report codes 只写 CSV 文件，请给出 --csv FILE。");
    const std::size_t rows = reports::writeCodeComparisonCsv(context.database(), reports::scopeFilter(scope), csv,
                                                             context.progress("codes"));
    context.out << rows << " cargo positions and tanks written to " << csv << "\n";
}

} // namespace veltora::cli
