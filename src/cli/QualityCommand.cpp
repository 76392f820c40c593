// quality: the data checks over the summary scope, as CSV or workbook.
#include "Commands.h"
#include "quality/FindingFiles.h"
#include "quality/QualityCheck.h"
#include "reports/ScopeArgument.h"

#include <algorithm>

namespace veltora::cli {

namespace {

// Filled by CLI11 from the options. runQuality requires exactly one of csv and xlsx, and failOn
// may only be empty or "error".
struct QualityOptions {
    std::string scope;
    std::string csv, xlsx;
    std::string failOn;
};

void runQuality(Context& context, const QualityOptions& o)
{
    // Equal emptiness means both or neither were given. For example, --csv a.csv alone passes,
    // while both options, or neither, are refused.
    if (o.csv.empty() == o.xlsx.empty())
        throw Failure(FailureKind::Refused, "请给出 --csv FILE 或 --xlsx FILE 之一。");
    if (!o.failOn.empty() && o.failOn != "error")
        throw Failure(FailureKind::Refused, "--fail-on 只接受 error。", "--fail-on " + o.failOn);
    auto& db = context.database();
    // An empty --scope falls back to the scope stored in the database.
    const auto scope = o.scope.empty() ? reports::storedScope(db) : reports::parseScopeArgument(db, o.scope);
    const auto findings = quality::checkWithDeliveredRules(db, context.appDir(), scope, context.progress("checking"));
    if (!o.csv.empty())
        quality::writeFindingsCsv(findings, o.csv);
    else
        quality::writeFindingsWorkbook(findings, o.xlsx);
    // Every finding not of Error severity is counted as a warning in the summary line.
    const auto errors = std::count_if(findings.begin(), findings.end(),
                                      [](const auto& f) { return f.severity() == quality::Severity::Error; });
    context.out << findings.size() << " findings: " << errors << " errors, " << findings.size() - std::size_t(errors)
                << " warnings\n";
    // The file is already written and the summary printed before this refusal. So with --fail-on
    // error the findings are still kept, and only the exit status signals the errors.
    if (o.failOn == "error" && errors > 0)
        throw Failure(FailureKind::Refused, "数据质量检查发现 " + std::to_string(errors) + " 处错误。");
}

} // namespace

void addQualityCommand(CLI::App& app, Context& context)
{
    auto options = std::make_shared<QualityOptions>();
    auto* cmd = app.add_subcommand("quality", "check the survey data against the data rules and list the findings");
    cmd->add_option("--scope", options->scope,
                    "national | province:CODE | city:CODE | county:CODE | org:NAME (default: the stored scope; "
                    "none set: every enterprise)");
    cmd->add_option("--csv", options->csv, "write the findings as UTF-8 CSV");
    cmd->add_option("--xlsx", options->xlsx, "write the findings as a workbook");
    cmd->add_option("--fail-on", options->failOn, "error: exit with status 1 when an error is found");
    cmd->callback([&context, options] { runQuality(context, *options); });
}

} // namespace veltora::cli
