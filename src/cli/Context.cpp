/*
 * Fills the Context lazily and caches each piece. appDir resolves and initialises the program
 * folder once, run loads conf.ini from it once and reports its invalid keys on err, and database
 * opens the working database from run().appDir, so the first database call triggers all three in
 * that order. The terminal checks apply only when the streams are the process's own std::cin and
 * std::cerr.
 */
#include "Context.h"
#include "shell/ProgramFolder.h"
#include "shell/WorkingDatabase.h"

#include <iostream>
#include <unistd.h>

namespace veltora::cli {

Context::Context(std::istream& in, std::ostream& out, std::ostream& err) : in(in), out(out), err(err) {}

Context::~Context() = default;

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
            err << "conf.ini: " << key << " 不是整数，使用默认值\n";
    }
    return *run_;
}

db::Database& Context::database()
{
    if (!db_)
        db_ = std::make_unique<db::Database>(shell::openWorkingDatabase(run().appDir));
    return *db_;
}

bool Context::inputIsTerminal() const { return &in == &std::cin && isatty(STDIN_FILENO); }

std::function<void(double)> Context::progress(std::string what) const
{
    if (&err != &std::cerr || !isatty(STDERR_FILENO))
        return [](double) {};
    return [this, what = std::move(what)](double share) {
        // The \r returns to the start of the line, so each call overwrites the last one; share
        // 0.42 prints 42%, and 1.0 also ends the line.
        err << "\r" << what << " " << static_cast<int>(share * 100) << "%" << (share >= 1.0 ? "\n" : "") << std::flush;
    };
}

} // namespace veltora::cli
