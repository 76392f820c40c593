// backup: a consistent copy of the database, also while it is in use.
#include "Commands.h"
#include "shell/Maintenance.h"

namespace veltora::cli {

void addBackupCommand(CLI::App& app, Context& context)
{
    // The option values live in shared_ptrs that the callback copies, so they outlive this
    // function; the context is taken by reference.
    auto file = std::make_shared<std::string>();
    auto force = std::make_shared<bool>(false);
    auto* cmd = app.add_subcommand("backup", "write a consistent copy of the database to FILE");
    cmd->add_option("FILE", *file, "backup file")->required();
    cmd->add_flag("--force", *force, "overwrite FILE when it exists");
    cmd->callback([&context, file, force] {
        // An existing file is refused unless --force is given, and then backupDatabase writes over
        // it.
        if (std::filesystem::exists(*file) && !*force)
            throw Failure(FailureKind::Refused, "文件“" + *file + "”已存在；要覆盖它请加 --force。");
        shell::backupDatabase(context.database(), *file);
        context.out << "backed up to " << *file << "\n";
    });
}

} // namespace veltora::cli
