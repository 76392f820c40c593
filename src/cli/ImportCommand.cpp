// import: merge upload archives (or file photo archives) into the database.
#include "Commands.h"
#include "exchange/ArchiveFolder.h"
#include "exchange/ArchiveImport.h"
#include "exchange/Messages.h"
#include "exchange/RunAccount.h"

#include <filesystem>
#include <optional>

namespace veltora::cli {

namespace {

// The parsed import arguments; report is the CSV path for the account and stays empty when no
// account file is wanted.
struct ImportOptions {
    std::vector<std::string> archives;
    bool photos = false;
    bool keepExisting = false;
    bool dryRun = false;
    bool again = false;
    std::string report;
};

// Prints what each archive came to (for a dry run, the preview) and compacts
// the database after a run that stored data. Returns how the run failed, as
// the exit status says it: a dry run fails as the real run would.
std::optional<Failure> finishRun(Context& context, const ImportOptions& options,
                                 const std::vector<std::filesystem::path>& archives, const exchange::ImportRun& run,
                                 const exchange::RunAccount& account)
{
    // The first failed archive in run order decides the kind of the summary failure; Refused is
    // used when no result carries one.
    std::optional<FailureKind> firstFailure;
    for (const auto& result : run.results)
        if (result.outcome.failed() && !firstFailure)
            firstFailure = result.outcome.kind();
    std::size_t skipped = 0;
    for (const auto& result : run.results)
        skipped += result.skipped ? 1 : 0;
    // Archives that were neither imported nor skipped count as failed; 6 archives with 3 imported
    // and 1 skipped give 2.
    const std::size_t failed = archives.size() - run.imported() - skipped;
    // A dry run prints one tab-separated line per account line (archive, code, name, action,
    // reason), then the summary, and returns before the real-run output and compaction.
    if (options.dryRun) {
        for (const auto& line : account.lines)
            context.out << line.archive << "\t" << line.enterprise.code << "\t" << line.enterprise.name << "\t"
                        << exchange::actionText(line.enterprise.action) << "\t" << line.reason << "\n";
        context.out << exchange::runSummary(run, true) << "\n";
        if (failed > 0)
            return Failure(firstFailure.value_or(FailureKind::Refused), std::to_string(failed) + " 个数据包将被拒绝。");
        return std::nullopt;
    }
    // A failed archive goes to err; a lone or skipped archive prints its full text, prefixed by
    // its path only when there are several; otherwise only a non-empty detail is printed.
    for (std::size_t i = 0; i < run.results.size(); ++i) {
        const auto& result = run.results[i];
        const auto& outcome = result.outcome;
        if (outcome.failed()) {
            context.err << archives[i].string() << ": " << outcome.fullText() << "\n";
        } else if (archives.size() == 1 || result.skipped) {
            context.out << (archives.size() == 1 ? "" : archives[i].string() + ": ") << outcome.fullText() << "\n";
        } else if (!outcome.detail.empty()) {
            context.out << archives[i].string() << ": " << outcome.detail << "\n";
        }
    }
    if (archives.size() > 1)
        context.out << run.imported() << " of " << archives.size() << " archives imported\n";
    // Compacting needs room the full disk lacks; the stored archives stay as they are.
    if (run.stoppedByFullDisk() && archives.size() > 1)
        return Failure(FailureKind::DiskFull, "磁盘已满，其余数据包未导入。");
    // Compaction follows only a run that stored data. When compactionWorthwhile says no, a message
    // is printed instead, and a compaction failure is returned with its own kind ahead of the
    // count of failed archives.
    if (run.dataStored()) {
        if (!exchange::compactionWorthwhile(context.database()))
            context.out << exchange::messages::kCompactionNotNeeded << "\n";
        else if (auto compaction = exchange::compactDatabase(context.database()))
            return Failure(compaction->kind(), compaction->text, compaction->detail);
    }
    // Reached after any compaction: archives that failed still make the command fail, with the
    // kind of the first failure.
    if (failed > 0)
        return Failure(firstFailure.value_or(FailureKind::Refused), std::to_string(failed) + " 个数据包未能导入。");
    return std::nullopt;
}

} // namespace

void addImportCommand(CLI::App& app, Context& context)
{
    auto options = std::make_shared<ImportOptions>();
    auto* cmd = app.add_subcommand("import", "merge upload archives into the database, then compact it once");
    cmd->add_option("archives", options->archives,
                    "upload archives (.zip), or with --photos photo archives; a folder stands for its *.zip files")
        ->required();
    cmd->add_flag("--photos", options->photos, "the archives are photo archives: only file their photos");
    cmd->add_flag("--keep-existing", options->keepExisting,
                  "answer No when a spreadsheet names an enterprise already stored (default: replace it)");
    cmd->add_flag("--dry-run", options->dryRun,
                  "print what each archive would do to each enterprise and change nothing");
    cmd->add_flag("--again", options->again, "import archives the import history already holds (default: skip them)");
    cmd->add_option("--report", options->report, "write the account (or the preview) as UTF-8 CSV");
    cmd->callback([&context, options] {
        const bool replace = !options->keepExisting;
        // Questions are never read from in: each is echoed on err with the answer replace gives,
        // which is yes unless --keep-existing is set.
        auto ask = [&context, replace](const std::string& question) {
            context.err << question << (replace ? " 是\n" : " 否\n");
            return replace;
        };
        exchange::ImportChoices choices;
        choices.dryRun = options->dryRun;
        // With --again, every archive the history already holds is accepted again; otherwise
        // importAgain stays unset and importArchives makes its own choice.
        if (options->again)
            choices.importAgain = [](const std::string&, const std::string&) { return true; };
        // A folder argument stands for its *.zip files, so total and the printed indices count the
        // expanded list, not the arguments.
        const auto archives = exchange::expandArchiveFolders(
            std::vector<std::filesystem::path>(options->archives.begin(), options->archives.end()));
        const auto total = static_cast<double>(archives.size());
        // Progress covers the whole run: the archive index plus its percent, over the count, so
        // index 2 at 25% of 4 archives gives 0.5625.
        auto progress = [report = context.progress("importing"), total](std::size_t i, int percent) {
            report((static_cast<double>(i) + percent / 100.0) / total);
        };
        // What is reported imported is stored: archives count once their group has committed.
        const auto run = exchange::importArchives(context.run(), context.database(), archives,
                                                  options->photos ? exchange::ArchiveKind::Photos
                                                                  : exchange::ArchiveKind::Upload,
                                                  ask, progress, choices);
        // The account serves both the CSV report and the dry-run lines that finishRun prints.
        const auto account = exchange::runAccount(archives, run);
        // Written before anything else can fail; when it cannot be written the
        // run's outcome stands and the message says what is stored.
        std::optional<Failure> reportFailure;
        if (!options->report.empty()) {
            try {
                exchange::writeAccountCsv(options->report, account.lines);
            } catch (const Failure& e) {
                // A dry run, or a run that imported nothing, keeps the writer's failure as it is;
                // after an import the message says the data is stored and carries the writer's
                // detail, or its what() when the detail is empty.
                reportFailure = options->dryRun || run.imported() == 0
                                    ? e
                                    : Failure(e.kind(), "数据已导入，但未能写入导入清单“" + options->report + "”。",
                                              e.detail().empty() ? e.what() : e.detail());
            }
        }
        // finishRun prints the results, compacts when needed and returns the run's failure, if
        // any.
        std::optional<Failure> failure = finishRun(context, *options, archives, run, account);
        // When the run also failed, its failure sets the exit status and the report failure is
        // only printed on err; otherwise the report failure becomes the command's failure.
        if (reportFailure && failure)
            context.err << "veltora-cli: " << reportFailure->what() << "\n";
        else if (reportFailure)
            failure = reportFailure;
        if (failure)
            throw *failure;
    });
}

} // namespace veltora::cli
