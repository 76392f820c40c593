#pragma once
#include <filesystem>
#include <string>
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

    // Has the rival run `sql` on its connection (for a write transaction:
    // inside it, so "…; COMMIT" ends it); whether that succeeded.
    bool run(const std::string& sql);

private:
    pid_t pid_ = -1;
    int commands_ = -1; // SQL to the rival; closing it tells the rival to let go
    int answers_ = -1;  // one byte per command, 1 = done
    bool holding_ = false;
};

} // namespace veltora::test
