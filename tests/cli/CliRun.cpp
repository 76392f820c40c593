/*
 * Runs the command line in-process with input as stdin, returning its status and captured stdout
 * and stderr.
 */
#include "CliRun.h"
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

} // namespace veltora::test
