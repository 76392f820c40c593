/*
 * Runs cli::run in this process on in-memory streams, with `input` as stdin, and returns the
 * status with out and err captured as strings.
 */
#include "support/CliRun.h"
#include "cli/Run.h"

#include <sstream>

namespace veltora::test {

CliResult runInProcess(const std::vector<std::string>& args, const std::string& input)
{
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = cli::run(args, in, out, err);
    return {status, out.str(), err.str()};
}

CliResult runInProcess(const std::filesystem::path& dir, std::vector<std::string> args, const std::string& input)
{
    args.insert(args.begin(), {"--dir", dir.string()});
    return runInProcess(args, input);
}

} // namespace veltora::test
