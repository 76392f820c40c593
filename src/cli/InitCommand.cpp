// init: create or initialise a program folder and say where it is.
#include "Commands.h"

namespace veltora::cli {

void addInitCommand(CLI::App& app, Context& context)
{
    auto* cmd = app.add_subcommand("init", "create or initialise a program folder and say where it is");
    cmd->callback([&context] { context.out << "program folder: " << context.appDir().string() << "\n"; });
}

} // namespace veltora::cli
