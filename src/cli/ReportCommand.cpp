// report: a summary table as CSV or workbook, or all 27 workbooks.
#include "CodeComparisonReport.h"
#include "reports/ReportBatch.h"
#include "Commands.h"
#include "reports/ReportEngine.h"
#include "reports/ReportFiles.h"
#include "reports/ReportGrid.h"
#include "reports/ScopeArgument.h"
#include "reports/SummaryLevel.h"

namespace fs = std::filesystem;

namespace veltora::cli {

namespace {

// csv and xlsx serve a numbered table. xlsxDir serves only TABLE all. For codes, both csv and xlsx
// are passed on.
struct ReportOptions {
    std::string table;
    std::string scope;
    std::string csv, xlsx, xlsxDir;
};

// Joins the definition and its rows with a title that regionTitle makes from the scope and the
// table's title, plus the scope's unit caption.
reports::ReportGrid gridOf(const reports::ReportDefinition& d, const shell::SummaryScope& scope,
                           const std::vector<reports::ReportRow>& rows)
{
    return reports::makeReportGrid(d, reports::regionTitle(scope, std::string(d.title)),
                                   shell::summaryUnitCaption(scope), rows);
}

shell::SummaryScope chosenScope(Context& context, const std::string& argument)
{
    auto& db = context.database();
    return argument.empty() ? reports::storedScope(db) : reports::parseScopeArgument(db, argument);
}

// The table number 1–27 of TABLE, or 0.
int tableNumber(const std::string& table)
{
    int number = 0;
    for (char c : table) {
        // The >99 test stops before a fourth digit, so long input cannot overflow. Traces: "123"
        // builds 123 and then fails the range test, "07" gives 7, and an empty TABLE or "0" gives
        // 0.
        if (c < '0' || c > '9' || number > 99)
            return 0;
        number = number * 10 + (c - '0');
    }
    return number <= int(reports::reportDefinitions().size()) ? number : 0;
}

void writeAllWorkbooks(Context& context, const shell::SummaryScope& scope, const fs::path& folder)
{
    // Prints the path of each workbook that writeAllReportWorkbooks returns, one per line.
    for (const auto& file : reports::writeAllReportWorkbooks(context.database(), scope,
                                                             shell::summaryUnitCaption(scope), folder,
                                                             context.progress("tables")))
        context.out << file.string() << "\n";
}

void runReport(Context& context, const ReportOptions& o)
{
    const int number = tableNumber(o.table);
    // number is 0 for any text that is not a valid table number, so this accepts only 1–27, all or
    // codes.
    if (number == 0 && o.table != "all" && o.table != "codes")
        throw Failure(FailureKind::Refused, "表号须为 1 到 27 的数字，或 all、codes。", "TABLE: " + o.table);
    if (o.table == "all" && (o.xlsxDir.empty() || !o.csv.empty() || !o.xlsx.empty()))
        throw Failure(FailureKind::Refused, "report all 写出全部工作簿，请给出 --xlsx-dir DIR。");
    // The option checks come before the scope is read, so a bad combination is refused without
    // touching the database. codes is not checked here; it gets both csv and xlsx.
    if (number != 0 && (o.csv.empty() == o.xlsx.empty() || !o.xlsxDir.empty()))
        throw Failure(FailureKind::Refused, "请给出 --csv FILE 或 --xlsx FILE 之一。");

    const auto scope = chosenScope(context, o.scope);
    if (reports::summaryLevel(scope).kind == reports::SummaryLevel::Kind::None)
        context.err << "no summary level is set: the table has only its header and zero totals\n";
    // codes and all return here, before reportDefinition is reached with their number of 0.
    if (o.table == "codes")
        return writeCodeComparisonReport(context, scope, o.csv, o.xlsx);
    if (o.table == "all")
        return writeAllWorkbooks(context, scope, o.xlsxDir);
    const auto& d = reports::reportDefinition(number);
    const auto grid = gridOf(d, scope,
                             reports::buildReportRows(context.database(), d, reports::summaryLevel(scope),
                                                      context.progress("building")));
    if (!o.csv.empty())
        reports::writeReportCsv(grid, o.csv);
    else
        reports::writeReportWorkbook(grid, o.xlsx);
}

} // namespace

void addReportCommand(CLI::App& app, Context& context)
{
    auto options = std::make_shared<ReportOptions>();
    auto* cmd = app.add_subcommand("report", "write a summary table (1–27, menu numbering) as CSV or workbook");
    cmd->add_option("TABLE", options->table, "table number 1–27, all, or codes (the code comparison summary)")->required();
    cmd->add_option("--scope", options->scope,
                    "national | province:CODE | city:CODE | county:CODE | org:NAME (default: the stored scope)");
    cmd->add_option("--csv", options->csv, "write the body rows as UTF-8 CSV");
    cmd->add_option("--xlsx", options->xlsx, "write the table as a workbook");
    cmd->add_option("--xlsx-dir", options->xlsxDir, "with TABLE all: the folder for the 27 workbooks (made when missing)");
    cmd->callback([&context, options] { runReport(context, *options); });
}

} // namespace veltora::cli
