// export and import: upload and photo archives.
#include "Command.h"
#include "exchange/ArchiveImport.h"
#include "exchange/UploadArchive.h"

#include <iostream>
#include <filesystem>

namespace veltora::cli {

namespace {

// The parsed export arguments; photos switches from the upload archive to the photo archive.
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
        // The archive makers report whole percents while progressLine takes a share, so 25 becomes
        // 0.25.
        auto progress = [](int percent) { progressLine("packing", percent / 100.0); };
        auto outcome = options->photos
                           ? exchange::makePhotoArchive(context.run(), context.database(), options->out, progress)
                           : exchange::makeUploadArchive(context.run(), context.database(), options->out, progress);
        // A failed outcome becomes a UserError with its full text; otherwise the same full text is
        // the success output.
        if (outcome.failed())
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
    // CLI11 checks that every path is an existing file before the callback runs.
    cmd->add_option("archives", options->archives, "upload archives (.zip)")->required()->check(CLI::ExistingFile);
    cmd->add_flag("--photos", options->photos, "the archives are photo archives: only file their photos");
    cmd->add_flag("--keep-existing", options->keepExisting,
                  "answer No when a spreadsheet names an enterprise already stored (default: replace it)");
    cmd->callback([&context, options] {
        // No question is read from input: ask answers each one with replace and echoes the
        // question and the answer on stderr, so the log records the decision.
        const bool replace = !options->keepExisting;
        auto ask = [replace](const std::string& question) {
            std::cerr << question << (replace ? " 是\n" : " 否\n");
            return replace;
        };
        const std::vector<std::filesystem::path> archives(options->archives.begin(), options->archives.end());
        const auto total = static_cast<double>(archives.size());
        // Overall progress is the archive index plus its own percent, over the count; with 4
        // archives, index 1 at 50% gives (1 + 0.5) / 4 = 0.375.
        auto progress = [total](std::size_t i, int percent) {
            progressLine("importing", (static_cast<double>(i) + percent / 100.0) / total);
        };
        // Each archive commits on its own: what is reported imported is stored.
        const auto run = exchange::importArchives(context.run(), context.database(), archives,
                                                  options->photos ? exchange::ArchiveKind::Photos
                                                                  : exchange::ArchiveKind::Upload,
                                                  ask, progress);
        // Result i is printed with archive name i: failures go to stderr, a lone archive's full
        // text goes to stdout, and with several archives only a non-empty detail is printed.
        for (std::size_t i = 0; i < run.results.size(); ++i) {
            const auto& outcome = run.results[i].outcome;
            if (outcome.failed())
                std::cerr << options->archives[i] << ": " << outcome.fullText() << "\n";
            else if (archives.size() == 1)
                std::cout << outcome.fullText() << "\n";
            else if (!outcome.detail.empty())
                std::cout << options->archives[i] << ": " << outcome.detail << "\n";
        }
        // The tally appears only for several archives, because a single one has already printed
        // its full text.
        if (archives.size() > 1)
            std::cout << run.imported() << " of " << archives.size() << " archives imported\n";
        // Compacting needs room the full disk lacks; the stored archives stay as they are.
        if (run.stoppedByFullDisk() && archives.size() > 1)
            throw UserError("磁盘已满，其余数据包未导入。");
        // Compaction runs once after all archives, and only when some data was stored; a
        // compaction failure ends the command before the count check.
        if (run.dataStored()) {
            if (auto failed = exchange::compactDatabase(context.database()))
                throw UserError(failed->fullText());
        }
        // Any archive left unimported fails the command, even after compaction; 5 archives with 3
        // imported give 2 in the message.
        if (run.imported() < archives.size())
            throw UserError(std::to_string(archives.size() - run.imported()) + " archive(s) could not be imported");
    });
});

} // namespace

} // namespace veltora::cli
