// user set: the login account; the password never comes from the command line.
#include "Commands.h"
#include "shell/Accounts.h"
#include "text/Trim.h"

#include <termios.h>
#include <unistd.h>

namespace veltora::cli {

namespace {

// Reads one line from the terminal without echo (the echo is restored
// afterwards, also when reading fails).
std::string readHiddenLine(Context& context, const std::string& prompt)
{
    context.err << prompt << std::flush;
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::string line;
    const bool ok = static_cast<bool>(std::getline(context.in, line));
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    context.err << "\n";
    if (!ok)
        throw Failure(FailureKind::Refused, "没有输入密码。");
    return line;
}

// The new password: typed twice on a terminal, or one line of the input
// when it is not a terminal.
std::pair<std::string, std::string> readNewPassword(Context& context)
{
    if (context.inputIsTerminal()) {
        std::string first = readHiddenLine(context, "New password: ");
        return {first, readHiddenLine(context, "Repeat the password: ")};
    }
    std::string line;
    if (!std::getline(context.in, line))
        throw Failure(FailureKind::Refused, "标准输入中没有密码。");
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return {line, line};
}

} // namespace

void addUserCommand(CLI::App& app, Context& context)
{
    auto* cmd = app.add_subcommand("user", "the login account");
    cmd->require_subcommand(1);
    auto name = std::make_shared<std::string>();
    auto* set = cmd->add_subcommand("set", "set the user name and password of the login account "
                                           "(the password is read from the terminal, or one line from stdin)");
    set->add_option("NAME", *name, "user name")->required();
    set->callback([&context, name] {
        auto [password, confirmation] = readNewPassword(context);
        if (auto problem = shell::checkAccount(*name, password, confirmation))
            throw Failure(FailureKind::Refused, problem->message);
        shell::saveAccount(context.database(), *name, password);
        context.out << "login account saved: " << text::trimmedWhiteSpace(*name) << "\n";
    });
}

} // namespace veltora::cli
