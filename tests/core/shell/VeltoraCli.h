#pragma once
// Runs veltora-cli on a program folder as a user would, for the shell tests.
#include <filesystem>
#include <string>

namespace veltora::test {

struct CliRun {
    int status; // the exit status (-1 when it did not exit normally)
    std::string out;
    std::string err;
};

// Runs `veltora-cli --dir APPDIR ARGUMENTS` with `input` on stdin. The
// arguments are given as the shell takes them; quote paths with quoted().
CliRun runCli(const std::filesystem::path& appDir, const std::string& arguments, const std::string& input = "");

std::string quoted(const std::filesystem::path& path);

} // namespace veltora::test
