// export and import: upload and photo archives.
#include "Command.h"
#include "db/Transaction.h"
#include "exchange/ArchiveImport.h"
#include "exchange/ExchangeConfiguration.h"
#include "exchange/UploadArchive.h"

#include <iostream>
#include <optional>

namespace veltora::cli {

namespace {

struct ExportOptions {
    std::string out;
    bool photos = false;
};

const Registration exportCommand([](CLI::App& app, Context& context) {
    auto options = std::make_shared<ExportOptions>();
    auto* cmd = app.add_subcommand("export", "make the upload archive (or with --photos the photo archive)");
    cmd->add_option("--out", options->out, "archive file to write (replaced only when complete)")->required();
    cmd->add_flag("--photos", options->photos, "pack the photos of the depots, warehouses and tanks instead");
    cmd->callback([&context, options] {
        auto progress = [](int percent) { progressLine("packing", percent / 100.0); };
        auto outcome = options->photos
                           ? exchange::makePhotoArchive(context.run(), context.database(), options->out, progress)
                           : exchange::makeUploadArchive(context.run(), context.database(), options->out, progress);
        if (outcome.failed)
            throw UserError(outcome.fullText());
        std::cout << outcome.fullText() << "\n";
    });
});

struct ImportOptions {
    std::vector<std::string> archives;
    bool photos = false;
    bool keepExisting = false;
};

const Registration importCommand([](CLI::App& app, Context& context) {
    auto options = std::make_shared<ImportOptions>();
    auto* cmd = app.add_subcommand("import", "merge upload archives into the database, then compact it once");
    cmd->add_option("archives", options->archives, "upload archives (.zip)")->required()->check(CLI::ExistingFile);
    cmd->add_flag("--photos", options->photos, "the archives are photo archives: only file their photos");
    cmd->add_flag("--keep-existing", options->keepExisting,
                  "answer No when a spreadsheet names an enterprise already stored (default: replace it)");
    cmd->callback([&context, options] {
        auto& db = context.database();
        const bool replace = !options->keepExisting;
        auto ask = [replace](const std::string& question) {
            std::cerr << question << (replace ? " 是\n" : " 否\n");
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
        int failures = 0;
        bool imported = false;
        // One outer transaction for the run (each archive is a savepoint inside
        // it): the disk is synchronised once, not once per archive. A run that
        // is cut short loses nothing but itself; importing again is harmless.
        db::Transaction run(db);
        const auto total = static_cast<double>(options->archives.size());
        for (std::size_t i = 0; i < options->archives.size(); ++i) {
            const auto& archive = options->archives[i];
            auto progress = [i, total](int percent) { progressLine("importing", (i + percent / 100.0) / total); };
            auto result = options->photos ? exchange::importPhotoArchive(context.run(), db, archive, progress)
                                          : exchange::importUploadArchive(context.run(), db, archive, ask, progress,
                                                                          configuration ? &*configuration : nullptr);
            imported = imported || (!result.outcome.failed && result.dataFound());
            if (result.outcome.failed) {
                ++failures;
                std::cerr << archive << ": " << result.outcome.fullText() << "\n";
            } else if (options->archives.size() == 1) {
                std::cout << result.outcome.text << "\n";
            }
        }
        run.commit();
        if (imported) {
            if (auto failed = exchange::compactDatabase(db))
                throw UserError(failed->fullText());
        }
        if (options->archives.size() > 1)
            std::cout << options->archives.size() - failures << " of " << options->archives.size()
                      << " archives imported\n";
        if (failures)
            throw UserError(std::to_string(failures) + " archive(s) could not be imported");
    });
});

} // namespace

} // namespace veltora::cli
