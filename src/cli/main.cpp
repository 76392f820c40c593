// veltora-cli: the same core as the windows, for batch work and scripted checks.
#include "Command.h"
#include "base/Failure.h"
#include "db/Error.h"
#include "shell/ProgramFolder.h"

#include <iostream>
#include <unistd.h>
#include <vector>

namespace veltora::cli {

namespace {

std::vector<CommandSetup>& registry()
{
    static std::vector<CommandSetup> setups;
    return setups;
}

} // namespace

Registration::Registration(CommandSetup setup) { registry().push_back(std::move(setup)); }

const std::filesystem::path& Context::appDir()
{
    if (!appDir_) {
        appDir_ = shell::resolveAppDir(dirOption);
        shell::initialiseAppDir(*appDir_, shell::deliveredDir());
    }
    return *appDir_;
}

shell::RunContext& Context::run()
{
    if (!run_) {
        run_.emplace();
        run_->appDir = appDir();
        run_->settings = shell::Settings::load(appDir() / "conf.ini");
        for (const auto& key : run_->settings.invalidKeys)
            std::cerr << "conf.ini: " << key << " is not a whole number; the default is used\n";
    }
    return *run_;
}

db::Database& Context::database()
{
    if (!db_)
        db_ = std::make_unique<db::Database>(run().databaseFile());
    return *db_;
}

void Context::closeDatabase() { db_.reset(); }

void progressLine(const std::string& what, double share)
{
    static const bool terminal = isatty(STDERR_FILENO);
    if (!terminal)
        return;
    std::cerr << "\r" << what << " " << static_cast<int>(share * 100) << "%" << (share >= 1.0 ? "\n" : "")
              << std::flush;
}

} // namespace veltora::cli

int main(int argc, char** argv)
{
    using namespace veltora::cli;
    CLI::App app{"Veltora command line: survey of grain and edible-oil storage facilities"};
    app.require_subcommand(1);
    Context context;
    std::string dir;
    app.add_option("--dir", dir, "program folder (default: $VELTORA_HOME, or ~/.local/share/veltora)");
    app.parse_complete_callback([&] {
        if (!dir.empty())
            context.dirOption = dir;
    });
    for (const auto& setup : registry())
        setup(app, context);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    } catch (const UserError& e) {
        std::cerr << "veltora-cli: " << e.what() << "\n";
        return 1;
    } catch (const veltora::db::Error& e) {
        std::cerr << "veltora-cli: database error: " << e.what() << "\n";
        return 1;
    } catch (const veltora::Failure& e) {
        std::cerr << "veltora-cli: " << e.what() << "\n";
        if (!e.detail().empty())
            std::cerr << "  " << e.detail() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "veltora-cli: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
