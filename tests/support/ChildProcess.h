#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace veltora::test {

// How a child process ended and the most memory it held: its peak resident
// set, as the kernel counts it for the child alone.
struct ChildRun {
    int status = -1;     // exit status; -1 when the child was killed by a signal
    std::string output;  // what it wrote on stdout and stderr, interleaved
    long peakKiB = 0;
};

// Runs `work` in a forked child; its return value is the exit status (an
// exception gives 99). Lets a test bound what an input costs without the
// test process itself paying for it.
ChildRun runInChild(const std::function<int()>& work);

// Runs veltora-cli of this build on the program folder `dir` with
// `arguments`, passed as they are (no shell), feeding `input` on stdin.
ChildRun runCli(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
                const std::string& input = {});

// Starts veltora-cli of this build on `dir` with `arguments` as a process of
// its own, its output discarded and `environment` (name, value) added, and
// returns at once with its process id, for a test that waits for it to stop
// itself or kills it (kill -9) while it works; the test reaps it.
pid_t startCli(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
               const std::vector<std::pair<std::string, std::string>>& environment = {});

} // namespace veltora::test
