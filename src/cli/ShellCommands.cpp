// user, scope, backup, restore and clear: the login account, the summary
// scope and the maintenance of the database.
#include "Command.h"
#include "shell/Accounts.h"
#include "shell/Maintenance.h"
#include "shell/Scope.h"
#include "text/Trim.h"

#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace veltora::cli {

namespace {

// Reads one line from stdin without echo (the terminal's echo is restored
// afterwards, also when reading fails).
std::string readHiddenLine(const std::string& prompt)
{
    // The prompt goes to stderr, so stdout carries only the command's results.
    std::cerr << prompt << std::flush;
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    // Only ECHO is cleared and canonical mode stays on, so getline still returns when Enter is
    // pressed.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::string line;
    const bool ok = static_cast<bool>(std::getline(std::cin, line));
    // Restored before ok is tested, so the terminal echoes again even when no line could be read.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // Prints the newline that the unechoed Enter did not show.
    std::cerr << "\n";
    if (!ok)
        throw UserError("no password was given");
    return line;
}

// The new password: typed twice on a terminal, or one line from stdin when
// it is not a terminal. Never taken from the command line.
std::pair<std::string, std::string> readNewPassword()
{
    // On a terminal the password is typed twice. Piped input gives one line, with a trailing
    // carriage return removed, returned as both password and confirmation.
    if (isatty(STDIN_FILENO)) {
        std::string first = readHiddenLine("New password: ");
        return {first, readHiddenLine("Repeat the password: ")};
    }
    std::string line;
    if (!std::getline(std::cin, line))
        throw UserError("no password on stdin");
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return {line, line};
}

// Only "y", "Y" or "yes" confirm. End of input or any other answer counts as no.
bool confirmedOnStdin(const std::string& question)
{
    std::cerr << question << " [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer))
        return false;
    return answer == "y" || answer == "Y" || answer == "yes";
}

const Registration user([](CLI::App& app, Context& context) {
    auto* cmd = app.add_subcommand("user", "the login account");
    cmd->require_subcommand(1);
    auto name = std::make_shared<std::string>();
    auto* set = cmd->add_subcommand("set", "set the user name and password of the login account "
                                           "(the password is read from the terminal, or one line from stdin)");
    set->add_option("NAME", *name, "user name")->required();
    set->callback([&context, name] {
        auto [password, confirmation] = readNewPassword();
        // When checkAccount reports a problem, its message is raised and nothing is saved.
        if (auto problem = shell::checkAccount(*name, password, confirmation))
            throw UserError(problem->message);
        shell::saveAccount(context.database(), *name, password);
        // The name is printed trimmed, while saveAccount receives it as typed.
        std::cout << "login account saved: " << text::trimmed(*name) << "\n";
    });
});

const Registration scope([](CLI::App& app, Context& context) {
    auto* cmd = app.add_subcommand("scope", "the summary scope of the summary edition");
    cmd->require_subcommand(1);
    cmd->add_subcommand("show", "print the stored summary scope")->callback([&context] {
        std::cout << shell::describeScope(shell::loadScope(context.database())) << "\n";
    });
    auto text = std::make_shared<std::string>();
    auto* set = cmd->add_subcommand("set", "store the summary scope");
    set->add_option("SCOPE", *text, "national | province:CODE | city:CODE | county:CODE | org:NAME")->required();
    set->callback([&context, text] {
        auto& db = context.database();
        shell::SummaryScope parsed;
        try {
            // Only a ScopeError is turned into a UserError; in that case nothing is saved.
            parsed = shell::parseScope(db, *text);
        } catch (const shell::ScopeError& e) {
            throw UserError(e.what());
        }
        shell::saveScope(db, parsed);
        std::cout << shell::describeScope(parsed) << "\n";
    });
});

const Registration backup([](CLI::App& app, Context& context) {
    auto file = std::make_shared<std::string>();
    auto force = std::make_shared<bool>(false);
    auto* cmd = app.add_subcommand("backup", "write a consistent copy of the database to FILE");
    cmd->add_option("FILE", *file, "backup file")->required();
    cmd->add_flag("--force", *force, "overwrite FILE when it exists");
    cmd->callback([&context, file, force] {
        // An existing FILE is refused unless --force is given.
        if (std::filesystem::exists(*file) && !*force)
            throw UserError(*file + " exists; use --force to overwrite it");
        shell::backupDatabase(context.database(), *file);
        std::cout << "backed up to " << *file << "\n";
    });
});

const Registration restore([](CLI::App& app, Context& context) {
    auto file = std::make_shared<std::string>();
    auto* cmd = app.add_subcommand("restore", "replace the database by one rebuilt from the rows of a backup FILE "
                                              "(the current one is kept as ccdata.mdb.bk)");
    // ExistingFile makes CLI11 refuse a missing FILE during parsing, before the callback runs.
    cmd->add_option("FILE", *file, "backup file")->required()->check(CLI::ExistingFile);
    cmd->callback([&context, file] {
        shell::restoreDatabase(context.database(), context.appDir(), *file);
        std::cout << "restored from " << *file << "; the previous database is kept as ccdata.mdb.bk\n";
    });
});

const Registration clear([](CLI::App& app, Context& context) {
    auto yes = std::make_shared<bool>(false);
    auto* cmd = app.add_subcommand("clear", "replace the database by the empty one and delete all photos "
                                            "(the current database is kept as ccdata.mdb.bk)");
    cmd->add_flag("--yes", *yes, "do not ask");
    cmd->callback([&context, yes] {
        // --yes skips the question. Declining prints a note and returns normally, changing
        // nothing.
        if (!*yes && !confirmedOnStdin("Clear all data, including every photo under " +
                                       (context.appDir() / "upload" / "images").string() + "?")) {
            std::cout << "cancelled; nothing was changed\n";
            return;
        }
        // Failing to delete the photos is only a warning on stderr. The database is still cleared,
        // and the command succeeds.
        const bool photosRemoved = shell::clearDatabase(context.database(), context.appDir());
        if (!photosRemoved)
            std::cerr << "the photo folder upload/images could not be deleted; delete it by hand\n";
        std::cout << "database cleared; the previous one is kept as ccdata.mdb.bk\n";
    });
});

} // namespace

} // namespace veltora::cli
