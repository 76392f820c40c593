#pragma once
#include "db/Database.h"
#include "shell/RunContext.h"

#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace veltora::cli {

// What every command shares: its streams, the --dir option, the program
// folder and its database, opened on first use.
class Context {
public:
    Context(std::istream& in, std::ostream& out, std::ostream& err);
    ~Context();

    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    std::optional<std::filesystem::path> dirOption;

    // The resolved program folder, initialised from the delivered files when new.
    const std::filesystem::path& appDir();
    // Settings of conf.ini; invalid values are reported on `err` once.
    shell::RunContext& run();
    // The working database, opened through shell::openWorkingDatabase.
    db::Database& database();

    // Whether `in` is the process's standard input and that is a terminal.
    bool inputIsTerminal() const;
    // A progress reporter writing "what NN%" lines on `err`, or doing
    // nothing when `err` is not a terminal.
    std::function<void(double share)> progress(std::string what) const;

private:
    std::optional<std::filesystem::path> appDir_;
    std::optional<shell::RunContext> run_;
    std::unique_ptr<db::Database> db_;
};

} // namespace veltora::cli
