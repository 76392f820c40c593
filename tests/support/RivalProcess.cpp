#include "support/RivalProcess.h"
#include "db/Database.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace veltora::test {

RivalProcess::RivalProcess(const std::filesystem::path& databaseFile, Hold hold)
{
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        char answer = 0;
        try {
            db::Database db(databaseFile);
            if (hold == Hold::WriteTransaction)
                db.exec("BEGIN IMMEDIATE");
            else
                db.exec("SELECT count(*) FROM sqlite_schema");
            answer = 1;
            (void)!::write(ready[1], &answer, 1);
            char ignored;
            while (::read(release[0], &ignored, 1) > 0) {
            }
        } catch (...) {
            (void)!::write(ready[1], &answer, 1);
        }
        _exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char answer = 0;
    holding_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 1;
    ::close(ready[0]);
}

RivalProcess::~RivalProcess()
{
    if (release_ >= 0)
        ::close(release_);
    if (pid_ > 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

} // namespace veltora::test
