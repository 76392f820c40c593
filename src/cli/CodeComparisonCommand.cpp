// report codes: the code comparison summary of a scope as CSV.
#include "Command.h"
#include "reports/CodeComparison.h"
#include "shell/Scope.h"

#include <iostream>

namespace veltora::cli {

namespace {

struct CodesOptions {
    std::string scope;
    std::string csv;
};

// "report" gathers the summary outputs; whichever command file registers
// first creates it.
CLI::App* reportCommand(CLI::App& app)
{
    const auto existing = app.get_subcommands([](CLI::App* sub) { return sub->get_name() == "report"; });
    if (!existing.empty())
        return existing.front();
    auto* report = app.add_subcommand("report", "summary tables and lists of a scope");
    report->require_subcommand(1);
    return report;
}

const Registration codes([](CLI::App& app, Context& context) {
    auto options = std::make_shared<CodesOptions>();
    auto* cmd = reportCommand(app)->add_subcommand(
        "codes", "code comparison summary: every cargo position and tank of the scope with its whole code");
    cmd->add_option("--scope", options->scope,
                    "national | province:CODE | city:CODE | county:CODE | org:NAME (national lists every "
                    "position unsorted)")
        ->required();
    cmd->add_option("--csv", options->csv, "the CSV file to write (UTF-8)")->required();
    cmd->callback([&context, options] {
        shell::SummaryScope scope;
        try {
            scope = shell::parseScope(context.database(), options->scope);
        } catch (const shell::ScopeError& e) {
            throw UserError(e.what());
        }
        const auto rows = reports::codeComparisonRows(context.database(), reports::scopeFilter(scope));
        reports::writeCodeComparisonCsv(rows, options->csv);
        std::cout << rows.size() << " positions written to " << options->csv << "\n";
    });
});

} // namespace

} // namespace veltora::cli
