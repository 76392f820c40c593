#pragma once
#include "db/Database.h"
#include "shell/RunContext.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace veltora::cli {

// What every command shares: the --dir option, the program folder and its
// database, opened on first use.
class Context {
public:
    std::optional<std::filesystem::path> dirOption;

    // The resolved program folder, initialised from the delivered files when new.
    const std::filesystem::path& appDir();
    // Settings of conf.ini; invalid values are reported on stderr once.
    shell::RunContext& run();
    // The working database, opened through shell::openWorkingDatabase.
    db::Database& database();
    // Closes the database (maintenance replaces the file).
    void closeDatabase();

private:
    std::optional<std::filesystem::path> appDir_;
    std::optional<shell::RunContext> run_;
    std::unique_ptr<db::Database> db_;
};

// A failure the user caused: printed on stderr, exit status 1.
struct UserError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A command file registers itself with a static Registration: `setup` adds
// its subcommand to the application and wires the callback.
using CommandSetup = std::function<void(CLI::App& app, Context& context)>;

struct Registration {
    explicit Registration(CommandSetup setup);
};

// Writes a progress line on a terminal (nothing when stderr is not one).
void progressLine(const std::string& what, double share);

} // namespace veltora::cli
