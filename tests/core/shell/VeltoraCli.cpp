/*
 * Runs the built veltora-cli binary from VELTORA_TEST_BIN_DIR through the shell, as a separate
 * process. stdin, stdout and stderr are redirected to files in a temporary folder, and the output
 * files are read back to build the CliRun result.
 */
#include "VeltoraCli.h"
#include "support/TestFolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace veltora::test {

namespace {

std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Wraps the path in single quotes so the shell takes a path containing spaces as one word.
std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

CliRun runCli(const fs::path& appDir, const std::string& arguments, const std::string& input)
{
    TempDir io;
    // The input is written to a file first because the shell command reads stdin by redirection
    // from that file.
    std::ofstream(io.path() / "in") << input;
    const std::string command = quoted(fs::path(VELTORA_TEST_BIN_DIR) / "veltora-cli") + " --dir " +
                                quoted(appDir) + " " + arguments + " < " + quoted(io.path() / "in") + " > " +
                                quoted(io.path() / "out") + " 2> " + quoted(io.path() / "err");
    // std::system returns a wait status rather than the exit code. WIFEXITED and WEXITSTATUS
    // extract the code, and a process that ends any other way reports -1.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, contents(io.path() / "out"), contents(io.path() / "err")};
}

} // namespace veltora::test
