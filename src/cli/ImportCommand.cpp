// import: merge upload archives (or file photo archives) into the database.
#include "Commands.h"
#include "db/Transaction.h"
#include "exchange/ArchiveImport.h"
#include "exchange/ExchangeConfiguration.h"

#include <optional>

namespace veltora::cli {

namespace {

struct ImportOptions {
    std::vector<std::string> archives;
    bool photos = false;
    bool keepExisting = false;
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
    cmd->callback([&context, options] {
        auto& db = context.database();
        const bool replace = !options->keepExisting;
        auto ask = [&context, replace](const std::string& question) {
            context.err << question << (replace ? " 是\n" : " 否\n");
            return replace;
        };
        // Read once for all archives; when it cannot be read, each archive with data says why.
        std::optional<exchange::ExchangeConfiguration> configuration;
        if (!options->photos) {
            try {
                configuration = exchange::ExchangeConfiguration::read(exchange::configurationWorkbook(context.appDir()));
            } catch (const exchange::ConfigurationError&) {
                // Left empty: importUploadArchive reads it again and reports the fault.
            }
        }
        std::optional<exchange::ExchangeOutcome> firstFailure;
        int failures = 0;
        bool imported = false;
        // One outer transaction for the run (each archive is a savepoint inside
        // it): the disk is synchronised once, not once per archive. A run that
        // is cut short loses nothing but itself; importing again is harmless.
        db::Transaction run(db);
        const auto report = context.progress("importing");
        const auto total = static_cast<double>(options->archives.size());
        for (std::size_t i = 0; i < options->archives.size(); ++i) {
            const auto& archive = options->archives[i];
            auto progress = [&report, i, total](int percent) { report((i + percent / 100.0) / total); };
            auto result = options->photos ? exchange::importPhotoArchive(context.run(), db, archive, progress)
                                          : exchange::importUploadArchive(context.run(), db, archive, ask, progress,
                                                                          configuration ? &*configuration : nullptr);
            imported = imported || (!result.outcome.failed && result.dataFound());
            if (result.outcome.failed) {
                ++failures;
                if (!firstFailure)
                    firstFailure = result.outcome;
                context.err << archive << ": " << result.outcome.fullText() << "\n";
            } else if (options->archives.size() == 1) {
                context.out << result.outcome.text << "\n";
            }
        }
        run.commit();
        if (imported) {
            if (auto failed = exchange::compactDatabase(db))
                throw Failure(failed->kind, failed->text, failed->detail);
        }
        if (options->archives.size() > 1)
            context.out << options->archives.size() - failures << " of " << options->archives.size()
                        << " archives imported\n";
        if (firstFailure)
            throw Failure(firstFailure->kind, std::to_string(failures) + " 个压缩包未能导入。");
    });
}

} // namespace veltora::cli
