// report: a summary table as CSV or workbook, or all 27 workbooks.
#include "CodeComparisonCommand.h"
#include "Command.h"
#include "reports/ReportEngine.h"
#include "reports/ReportFiles.h"
#include "reports/ReportGrid.h"
#include "reports/ScopeArgument.h"
#include "reports/SummaryLevel.h"

#include <iostream>

namespace fs = std::filesystem;

namespace veltora::cli {

namespace {

struct ReportOptions {
    std::string table;
    std::string scope;
    std::string csv, xlsx, xlsxDir;
};

reports::ReportGrid gridOf(const reports::ReportDefinition& d, const shell::SummaryScope& scope,
                           const std::vector<reports::ReportRow>& rows)
{
    return reports::makeReportGrid(d, reports::regionTitle(scope, std::string(d.title)),
                                   shell::summaryUnitCaption(scope), rows);
}

// Only std::invalid_argument from parsing becomes a UserError. Failures while reading the stored
// scope pass through unchanged.
shell::SummaryScope chosenScope(Context& context, const std::string& argument)
{
    auto& db = context.database();
    if (argument.empty())
        return reports::storedScope(db);
    try {
        return reports::parseScopeArgument(db, argument);
    } catch (const std::invalid_argument& e) {
        throw UserError(e.what());
    }
}

void runReport(Context& context, const ReportOptions& o)
{
    // The scope is resolved, and its warning printed, before TABLE and the output options are
    // checked. So a bad TABLE is reported only after scope parsing succeeds.
    const auto scope = chosenScope(context, o.scope);
    if (reports::summaryLevel(scope).kind == reports::SummaryLevel::Kind::None)
        std::cerr << "no summary level is set: the table has only its header and zero totals\n";
    auto& db = context.database();
    // codes gets only --csv; --xlsx and --xlsx-dir are not passed on for it.
    if (o.table == "codes")
        return runCodeComparisonReport(context, scope, o.csv);
    if (o.table == "all") {
        if (o.xlsxDir.empty() || !o.csv.empty() || !o.xlsx.empty())
            throw UserError("report all writes workbooks: give --xlsx-dir DIR");
        // The folder must already exist; it is not created here.
        if (!fs::is_directory(o.xlsxDir))
            throw UserError("no folder " + o.xlsxDir);
        // The pointers keep the order of reportDefinitions, so tables[i] below belongs to all[i].
        std::vector<const reports::ReportDefinition*> all;
        for (const auto& d : reports::reportDefinitions())
            all.push_back(&d);
        // Every table is built in one call, before any workbook is written.
        const auto tables = reports::buildReports(db, all, reports::summaryLevel(scope),
                                                  [](double share) { progressLine("tables", share); });
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto& d = *all[i];
            // Named after the table number, a dot, the caption and ".xlsx". For example, table 3
            // with caption C gives "3.C.xlsx".
            const fs::path target =
                fs::path(o.xlsxDir) / (std::to_string(d.table) + "." + std::string(d.caption) + ".xlsx");
            try {
                reports::writeReportWorkbook(gridOf(d, scope, tables[i]), target);
            } catch (const std::runtime_error& e) {
                throw UserError(e.what());
            }
            // Each path is printed after its workbook is written. A failure part-way leaves the
            // earlier workbooks in place.
            std::cout << target.string() << "\n";
        }
        return;
    }
    int number = 0;
    try {
        std::size_t used = 0;
        // used must cover the whole text. "12a" parses 12 with used 2 against a size of 3, so it
        // becomes 0. Text that is not a number, or is out of int range, throws and also becomes 0.
        number = std::stoi(o.table, &used);
        if (used != o.table.size())
            number = 0;
    } catch (const std::exception&) {
        number = 0;
    }
    // The message names 1 to 27, but the bound is the count of report definitions.
    if (number < 1 || number > int(reports::reportDefinitions().size()))
        throw UserError("TABLE is a number from 1 to 27, or all");
    if (o.csv.empty() == o.xlsx.empty() || !o.xlsxDir.empty())
        throw UserError("give either --csv FILE or --xlsx FILE");
    const auto& d = reports::reportDefinition(number);
    const auto grid = gridOf(d, scope, reports::buildReportRows(db, d, reports::summaryLevel(scope), [](double share) {
                                 progressLine("building", share);
                             }));
    try {
        if (!o.csv.empty())
            reports::writeReportCsv(grid, o.csv);
        else
            reports::writeReportWorkbook(grid, o.xlsx);
    } catch (const std::runtime_error& e) {
        // A runtime_error from either writer becomes a UserError carrying the same message.
        throw UserError(e.what());
    }
}

// When called with the app and context, the lambda adds the report command. Its options live in a
// shared pointer captured by the callback.
const Registration report([](CLI::App& app, Context& context) {
    auto options = std::make_shared<ReportOptions>();
    auto* cmd = app.add_subcommand("report", "write a summary table (1–27, menu numbering) as CSV or workbook");
    cmd->add_option("TABLE", options->table, "table number 1–27, all, or codes (the code comparison summary)")->required();
    cmd->add_option("--scope", options->scope,
                    "national | province:CODE | city:CODE | county:CODE | org:NAME (default: the stored scope)");
    cmd->add_option("--csv", options->csv, "write the body rows as UTF-8 CSV");
    cmd->add_option("--xlsx", options->xlsx, "write the table as a workbook");
    cmd->add_option("--xlsx-dir", options->xlsxDir, "with TABLE all: the folder for the 27 workbooks");
    cmd->callback([&context, options] { runReport(context, *options); });
});

} // namespace

} // namespace veltora::cli
