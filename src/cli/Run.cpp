#include "Run.h"
#include "Commands.h"
#include "ExitStatus.h"

#include <filesystem>
#include <ostream>

namespace veltora::cli {

namespace {

using AddCommand = void (*)(CLI::App&, Context&);

constexpr AddCommand kCommands[] = {
    addInitCommand,   addSampleCommand,   addCheckCommand,  addPhotoCommand,  addCipherCommand,
    addExportCommand, addImportCommand,   addReportCommand, addQualityCommand, addLabelsCommand, addWorkbookCommand,
    addUserCommand,   addScopeCommand,    addBackupCommand, addRestoreCommand, addClearCommand,
#ifdef VELTORA_CLI_MAP
    addMapCommand,
#endif
};

// The failure of whatever a command threw: a Failure as it is, a file system
// error by its errno, anything else as an internal error.
Failure failureOf(const std::exception_ptr& thrown)
{
    try {
        std::rethrow_exception(thrown);
    } catch (const Failure& f) {
        return f;
    } catch (const std::filesystem::filesystem_error& e) {
        return systemFailure(e.code().value(), e.path1().string(), e.what());
    } catch (const std::exception& e) {
        return Failure(FailureKind::Internal, generalMessage(FailureKind::Internal), e.what());
    } catch (...) {
        return Failure(FailureKind::Internal, generalMessage(FailureKind::Internal), "unknown exception");
    }
}

} // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err)
{
    CLI::App app{"Veltora command line: survey of grain and edible-oil storage facilities", "veltora-cli"};
    app.require_subcommand(1);
    // Options of the application (--dir) may follow the command name too.
    app.fallthrough();
    Context context(in, out, err);
    std::string dir;
    app.add_option("--dir", dir, "program folder (default: $VELTORA_HOME, or ~/.local/share/veltora)");
    app.parse_complete_callback([&] {
        if (!dir.empty())
            context.dirOption = dir;
    });
    for (AddCommand add : kCommands)
        add(app, context);
    try {
        // CLI11 takes the words last first.
        std::vector<std::string> words(args.rbegin(), args.rend());
        app.parse(words);
        return 0;
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e, out, err);
        return status == 0 ? 0 : exitStatus(FailureKind::Refused);
    } catch (...) {
        const Failure failure = failureOf(std::current_exception());
        err << "veltora-cli: " << failure.what() << "\n";
        if (!failure.detail().empty())
            err << "  " << failure.detail() << "\n";
        return exitStatus(failure.kind());
    }
}

} // namespace veltora::cli
