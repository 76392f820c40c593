/*
 * Creates a uniquely named, time-stamped folder under appDir/temp and removes it with its contents
 * on destruction.
 */
#include "exchange/WorkFolder.h"
#include "text/TimeStamps.h"

namespace fs = std::filesystem;

namespace veltora::exchange {

WorkFolder::WorkFolder(const fs::path& appDir)
{
    const fs::path temp = appDir / "temp";
    fs::create_directories(temp);
    const std::string stamp = text::shortStamp(text::localNow());
    path_ = temp / stamp;
    // create_directory returns false when the folder exists, so the suffixes _2, _3 and so on are
    // tried until a new one is made.
    for (int n = 2; !fs::create_directory(path_); ++n)
        path_ = temp / (stamp + "_" + std::to_string(n));
}

WorkFolder::~WorkFolder()
{
    std::error_code ec;
    // The error_code form keeps the destructor from throwing when removal fails.
    fs::remove_all(path_, ec);
}

} // namespace veltora::exchange
