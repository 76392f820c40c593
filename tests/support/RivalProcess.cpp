/*
 * Keeps a database open in a forked child over two pipes. The parent sends SQL as a 4-byte
 * host-order length followed by the text, and the child replies with one byte: 1 on success, 0 on
 * failure. The constructor waits for the first reply, sent once the hold is in place. The
 * destructor closes the command pipe so the child leaves its loop, then reaps it.
 */
#include "support/RivalProcess.h"
#include "shell/WorkingDatabase.h"

#include <cstdint>
#include <sys/wait.h>
#include <unistd.h>

namespace veltora::test {

namespace {

// Loops over partial reads until `size` bytes arrive; end of file or an error gives false, so a
// closed pipe ends the rival's loop.
bool readAll(int fd, void* data, std::size_t size)
{
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const void* data, std::size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The rival's side: open, hold, then run each command until the pipe closes.
void serve(const std::filesystem::path& databaseFile, RivalProcess::Hold hold, int commands, int answers)
{
    char answer = 0;
    try {
        db::Database db = shell::openWorkingDatabase(databaseFile.parent_path());
        // BEGIN IMMEDIATE takes the write lock at once; the plain SELECT makes the connection
        // actually read the file.
        if (hold == RivalProcess::Hold::WriteTransaction)
            db.exec("BEGIN IMMEDIATE");
        else
            db.exec("SELECT count(*) FROM sqlite_schema");
        answer = 1;
        writeAll(answers, &answer, 1);
        std::uint32_t size = 0;
        while (readAll(commands, &size, sizeof size)) {
            std::string sql(size, '\0');
            if (!readAll(commands, sql.data(), size))
                break;
            try {
                db.exec(sql);
                answer = 1;
            } catch (...) {
                answer = 0;
            }
            writeAll(answers, &answer, 1);
        }
    } catch (...) {
        // answer is still 0 when opening or holding failed, so the constructor's wait gets a 0
        // rather than blocking.
        writeAll(answers, &answer, 1);
    }
}

} // namespace

RivalProcess::RivalProcess(const std::filesystem::path& databaseFile, Hold hold)
{
    int answers[2], commands[2];
    if (pipe(answers) != 0 || pipe(commands) != 0)
        return;
    pid_ = fork();
    // Each side closes the pipe ends it does not use: closing commands_ then gives the child end
    // of file, and a dead child gives the parent end of file on answers_.
    if (pid_ == 0) {
        ::close(answers[0]);
        ::close(commands[1]);
        serve(databaseFile, hold, commands[0], answers[1]);
        _exit(0);
    }
    ::close(answers[1]);
    ::close(commands[0]);
    commands_ = commands[1];
    answers_ = answers[0];
    char answer = 0;
    holding_ = pid_ > 0 && readAll(answers_, &answer, 1) && answer == 1;
}

bool RivalProcess::run(const std::string& sql)
{
    const auto size = static_cast<std::uint32_t>(sql.size());
    char answer = 0;
    return holding_ && writeAll(commands_, &size, sizeof size) && writeAll(commands_, sql.data(), sql.size()) &&
           readAll(answers_, &answer, 1) && answer == 1;
}

RivalProcess::~RivalProcess()
{
    if (commands_ >= 0)
        ::close(commands_);
    if (answers_ >= 0)
        ::close(answers_);
    // Runs after both pipes are closed, so the child has already seen end of file and is letting
    // go of the database.
    if (pid_ > 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

} // namespace veltora::test
