/*
 * Runs work in forked child processes for tests: either a function, or the command-line program
 * through execv. Stdin and the combined stdout and stderr go through files in a temporary
 * directory. forkAndWait forks, redirects, reaps and collects the exit status, the peak memory
 * from wait4 and the output. runCli and startCli build the CLI's arguments through execCli.
 */
#include "support/ChildProcess.h"
#include "support/TestFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace veltora::test {

namespace {

// Forks; the child points stdin at `input` and stdout and stderr at
// `output`, then runs `work`, whose value becomes its exit status.
ChildRun forkAndWait(const fs::path& input, const fs::path& output, const std::function<int()>& work)
{
    // Flushes stdio first so the child's copy of the buffers does not write pending output a
    // second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(input.c_str(), O_RDONLY);
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Exit codes 98 (files not opened) and 99 (work threw) mark harness failures apart from
        // what work returns.
        if (in < 0 || out < 0)
            _exit(98);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        int status = 99;
        try {
            status = work();
        } catch (...) {
        }
        std::fflush(nullptr);
        // _exit skips the atexit handlers and static destructors inherited from the test process;
        // the flush above is what writes buffered output.
        _exit(status);
    }
    ChildRun run;
    int status = 0;
    rusage usage{};
    // On a failed fork or wait the default ChildRun comes back: status -1 and empty output.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKiB = usage.ru_maxrss;
    std::ifstream text(output, std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(text), {});
    return run;
}

} // namespace

ChildRun runInChild(const std::function<int()>& work)
{
    TempDir io;
    // An empty stdin file, so reads in the child see end of file at once.
    std::ofstream(io.path() / "stdin");
    return forkAndWait(io.path() / "stdin", io.path() / "output", work);
}

namespace {

// Replaces this (child) process with veltora-cli on `dir` with `arguments`.
[[noreturn]] void execCli(const fs::path& dir, const std::vector<std::string>& arguments)
{
    const std::string program = (fs::path(VELTORA_TEST_BIN_DIR) / "veltora-cli").string();
    std::vector<std::string> words = {program, "--dir", dir.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into `words`, which stays alive until execv replaces the process.
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; 127 is the shell's code for a command that could not be run.
    _exit(127);
}

} // namespace

ChildRun runCli(const fs::path& dir, const std::vector<std::string>& arguments, const std::string& input)
{
    TempDir io;
    std::ofstream(io.path() / "stdin", std::ios::binary) << input;
    return forkAndWait(io.path() / "stdin", io.path() / "output", [&]() -> int { execCli(dir, arguments); });
}

pid_t startCli(const fs::path& dir, const std::vector<std::string>& arguments,
               const std::vector<std::pair<std::string, std::string>>& environment)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // setenv runs in the child only, so the test process's environment is unchanged.
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        execCli(dir, arguments);
    }
    return pid;
}

} // namespace veltora::test
