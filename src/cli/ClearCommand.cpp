// clear: replace the database by the empty one and delete all photos.
#include "Commands.h"
#include "shell/Maintenance.h"

namespace veltora::cli {

namespace {

// Prompts on err so that out carries only the result; only y, Y or yes confirm, while an empty
// line, any other answer or end of input counts as No.
bool confirmed(Context& context, const std::string& question)
{
    context.err << question << " [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(context.in, answer))
        return false;
    return answer == "y" || answer == "Y" || answer == "yes";
}

} // namespace

void addClearCommand(CLI::App& app, Context& context)
{
    // Held in a shared_ptr because parsing sets the flag and the callback reads it after this
    // function has returned.
    auto yes = std::make_shared<bool>(false);
    auto* cmd = app.add_subcommand("clear", "replace the database by the empty one and delete all photos "
                                            "(the current database is kept as ccdata.mdb.bk)");
    cmd->add_flag("--yes", *yes, "do not ask");
    cmd->callback([&context, yes] {
        if (!*yes && !confirmed(context, "Clear all data, including every photo under " +
                                             (context.appDir() / "upload" / "images").string() + "?")) {
            context.out << "cancelled; nothing was changed\n";
            return;
        }
        const bool photosRemoved = shell::clearDatabase(context.database(), context.appDir());
        // clearDatabase returns false when the photo folder stays; that is only a warning, and the
        // database is still reported cleared.
        if (!photosRemoved)
            context.err << "the photo folder upload/images could not be deleted; delete it by hand\n";
        context.out << "database cleared; the previous one is kept as ccdata.mdb.bk\n";
    });
}

} // namespace veltora::cli
