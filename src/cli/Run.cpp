/*
 * Builds a fresh CLI11 application on each call and lets every function in kCommands add its
 * subcommand, all sharing one Context. It then parses the words and maps each outcome to an exit
 * status. The --dir value reaches the context only through the parse-complete callback, once
 * parsing is done.
 */
#include "Run.h"
#include "Commands.h"
#include "ExitStatus.h"

#include <ostream>

namespace veltora::cli {

namespace {

using AddCommand = void (*)(CLI::App&, Context&);

// Subcommands are added in this order. The map command is present only when VELTORA_CLI_MAP is
// defined.
constexpr AddCommand kCommands[] = {
    addInitCommand,   addSampleCommand,   addCheckCommand,  addPhotoCommand,  addCipherCommand,
    addExportCommand, addImportCommand,   addReportCommand, addQualityCommand, addLabelsCommand, addWorkbookCommand,
    addUserCommand,   addScopeCommand,    addBackupCommand, addRestoreCommand, addClearCommand,
#ifdef VELTORA_CLI_MAP
    addMapCommand,
#endif
};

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
        // An empty --dir leaves dirOption as the Context set it, so the documented defaults apply.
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
        // app.exit prints help or the parse error. A status of 0 (help) stays 0; any other status
        // becomes the Refused status.
        const int status = app.exit(e, out, err);
        return status == 0 ? 0 : exitStatus(FailureKind::Refused);
    } catch (...) {
        // Any other exception, including non-Failure ones, is turned into a Failure. The message
        // goes to err, then the detail on an indented line when there is one.
        const Failure failure = failureOf(std::current_exception());
        err << "veltora-cli: " << failure.what() << "\n";
        if (!failure.detail().empty())
            err << "  " << failure.detail() << "\n";
        return exitStatus(failure.kind());
    }
}

} // namespace veltora::cli
