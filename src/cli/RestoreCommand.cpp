// restore: replace the database by one rebuilt from the rows of a backup.
#include "Commands.h"
#include "shell/Maintenance.h"

namespace veltora::cli {

void addRestoreCommand(CLI::App& app, Context& context)
{
    auto file = std::make_shared<std::string>();
    auto* cmd = app.add_subcommand("restore", "replace the database by one rebuilt from the rows of a backup FILE "
                                              "(the current one is kept as ccdata.mdb.bk)");
    cmd->add_option("FILE", *file, "backup file")->required();
    cmd->callback([&context, file] {
        shell::restoreDatabase(context.database(), context.appDir(), *file);
        context.out << "restored from " << *file << "; the previous database is kept as ccdata.mdb.bk\n";
    });
}

} // namespace veltora::cli
