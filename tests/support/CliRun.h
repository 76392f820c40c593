#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace veltora::test {

// What one in-process run of the command line gave.
struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the command line in this process with `args`, feeding `input`.
CliResult runInProcess(const std::vector<std::string>& args, const std::string& input = {});

// The same on the program folder `dir` (--dir DIR before `args`).
CliResult runInProcess(const std::filesystem::path& dir, std::vector<std::string> args, const std::string& input = {});

} // namespace veltora::test
