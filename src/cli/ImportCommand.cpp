// import: merge upload archives (or file photo archives) into the database.
#include "Commands.h"
#include "exchange/ArchiveImport.h"
#include "exchange/Messages.h"
#include "exchange/RunAccount.h"

#include <filesystem>
#include <optional>

namespace veltora::cli {

namespace {

struct ImportOptions {
    std::vector<std::string> archives;
    bool photos = false;
    bool keepExisting = false;
    bool dryRun = false;
    bool again = false;
    std::string report;
};

} // namespace

void addImportCommand(CLI::App& app, Context& context)
{
    auto options = std::make_shared<ImportOptions>();
    auto* cmd = app.add_subcommand("import", "merge upload archives into the database, then compact it once");
    cmd->add_option("archives", options->archives, "upload archives (.zip)")->required();
    cmd->add_flag("--photos", options->photos, "the archives are photo archives: only file their photos");
    cmd->add_flag("--keep-existing", options->keepExisting,
                  "answer No when a spreadsheet names an enterprise already stored (default: replace it)");
    cmd->add_flag("--dry-run", options->dryRun,
                  "print what each archive would do to each enterprise and change nothing");
    cmd->add_flag("--again", options->again, "import archives the import history already holds (default: skip them)");
    cmd->add_option("--report", options->report, "write the account (or the preview) as UTF-8 CSV");
    cmd->callback([&context, options] {
        const bool replace = !options->keepExisting;
        auto ask = [&context, replace](const std::string& question) {
            context.err << question << (replace ? " 是\n" : " 否\n");
            return replace;
        };
        exchange::ImportChoices choices;
        choices.dryRun = options->dryRun;
        if (options->again)
            choices.importAgain = [](const std::string&, const std::string&) { return true; };
        const std::vector<std::filesystem::path> archives(options->archives.begin(), options->archives.end());
        const auto total = static_cast<double>(archives.size());
        auto progress = [report = context.progress("importing"), total](std::size_t i, int percent) {
            report((static_cast<double>(i) + percent / 100.0) / total);
        };
        // What is reported imported is stored: archives count once their group has committed.
        const auto run = exchange::importArchives(context.run(), context.database(), archives,
                                                  options->photos ? exchange::ArchiveKind::Photos
                                                                  : exchange::ArchiveKind::Upload,
                                                  ask, progress, choices);
        const auto account = exchange::runAccount(archives, run);
        if (!options->report.empty())
            exchange::writeAccountCsv(options->report, account.lines);
        if (options->dryRun) {
            for (const auto& line : account.lines)
                context.out << line.archive << "\t" << line.enterprise.code << "\t" << line.enterprise.name << "\t"
                            << exchange::actionText(line.enterprise.action) << "\t" << line.reason << "\n";
            context.out << exchange::runSummary(run, true) << "\n";
            return;
        }
        std::optional<FailureKind> firstFailure;
        for (std::size_t i = 0; i < run.results.size(); ++i) {
            const auto& result = run.results[i];
            const auto& outcome = result.outcome;
            if (outcome.failed()) {
                if (!firstFailure)
                    firstFailure = result.diskFull ? FailureKind::DiskFull : outcome.kind;
                context.err << options->archives[i] << ": " << outcome.fullText() << "\n";
            } else if (archives.size() == 1 || result.skipped) {
                context.out << (archives.size() == 1 ? "" : options->archives[i] + ": ") << outcome.fullText() << "\n";
            } else if (!outcome.detail.empty()) {
                context.out << options->archives[i] << ": " << outcome.detail << "\n";
            }
        }
        if (archives.size() > 1)
            context.out << run.imported() << " of " << archives.size() << " archives imported\n";
        // Compacting needs room the full disk lacks; the stored archives stay as they are.
        if (run.stoppedByFullDisk() && archives.size() > 1)
            throw Failure(FailureKind::DiskFull, "磁盘已满，其余数据包未导入。");
        if (run.dataStored()) {
            if (!exchange::compactionWorthwhile(context.database()))
                context.out << exchange::messages::kCompactionNotNeeded << "\n";
            else if (auto failed = exchange::compactDatabase(context.database()))
                throw Failure(failed->kind, failed->text, failed->detail);
        }
        std::size_t skipped = 0;
        for (const auto& result : run.results)
            skipped += result.skipped ? 1 : 0;
        if (run.imported() + skipped < archives.size())
            throw Failure(firstFailure.value_or(FailureKind::Refused),
                          std::to_string(archives.size() - run.imported() - skipped) + " 个数据包未能导入。");
    });
}

} // namespace veltora::cli
