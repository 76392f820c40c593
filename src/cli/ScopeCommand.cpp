// scope show and scope set: the summary scope of the summary edition.
#include "Commands.h"
#include "shell/Scope.h"

namespace veltora::cli {

void addScopeCommand(CLI::App& app, Context& context)
{
    auto* cmd = app.add_subcommand("scope", "the summary scope of the summary edition");
    cmd->require_subcommand(1);
    // show reads and describes whatever scope is stored.
    cmd->add_subcommand("show", "print the stored summary scope")->callback([&context] {
        context.out << shell::describeScope(shell::loadScope(context.database())) << "\n";
    });
    auto text = std::make_shared<std::string>();
    auto* set = cmd->add_subcommand("set", "store the summary scope");
    set->add_option("SCOPE", *text, "national | province:CODE | city:CODE | county:CODE | org:NAME")->required();
    set->callback([&context, text] {
        auto& db = context.database();
        // Parsing runs against the database. A parse failure leaves the stored scope unchanged,
        // and the description printed is of the parsed scope.
        const shell::SummaryScope parsed = shell::parseScope(db, *text);
        shell::saveScope(db, parsed);
        context.out << shell::describeScope(parsed) << "\n";
    });
}

} // namespace veltora::cli
