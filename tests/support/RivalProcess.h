#pragma once
#include <filesystem>
#include <sys/types.h>

namespace veltora::test {

// A second process that holds a database the way another running program
// would: it opens the file with the program's own working-database opener
// and, when asked, also keeps a write transaction open, until destroyed.
class RivalProcess {
public:
    enum class Hold {
        OpenConnection,   // the program is running and idle
        WriteTransaction, // the program is in the middle of writing
    };
    RivalProcess(const std::filesystem::path& databaseFile, Hold hold);
    ~RivalProcess();
    RivalProcess(const RivalProcess&) = delete;
    RivalProcess& operator=(const RivalProcess&) = delete;

    // Whether the rival opened the file and holds it now.
    bool holding() const { return holding_; }

private:
    pid_t pid_ = -1;
    int release_ = -1; // closing this pipe tells the rival to let go
    bool holding_ = false;
};

} // namespace veltora::test
