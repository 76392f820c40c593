// export: the upload archive or the photo archive.
#include "Commands.h"
#include "exchange/UploadArchive.h"

namespace veltora::cli {

namespace {

struct ExportOptions {
    std::string out;
    bool photos = false;
};

} // namespace

void addExportCommand(CLI::App& app, Context& context)
{
    // Held in a shared_ptr because CLI11 fills it during parsing and the callback reads it after
    // this function has returned.
    auto options = std::make_shared<ExportOptions>();
    auto* cmd = app.add_subcommand("export", "make the upload archive (or with --photos the photo archive)");
    cmd->add_option("--out", options->out, "archive file to write (replaced only when complete)")->required();
    cmd->add_flag("--photos", options->photos, "pack the photos of the depots, warehouses and tanks instead");
    cmd->callback([&context, options] {
        // context.progress takes a share while the archive makers report whole percents, so 40
        // becomes 0.4; the reporter does nothing unless err is a terminal.
        auto progress = [report = context.progress("packing")](int percent) { report(percent / 100.0); };
        auto outcome = options->photos
                           ? exchange::makePhotoArchive(context.run(), context.database(), options->out, progress)
                           : exchange::makeUploadArchive(context.run(), context.database(), options->out, progress);
        if (outcome.failed())
            throw Failure(outcome.kind(), outcome.text, outcome.detail);
        // On success the outcome's full text goes to out.
        context.out << outcome.fullText() << "\n";
    });
}

} // namespace veltora::cli
