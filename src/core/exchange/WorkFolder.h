#pragma once
#include <filesystem>

namespace veltora::exchange {

// A fresh folder temp/<short stamp> (with "_2", "_3", … when taken) in the
// program folder, removed with everything in it when the object goes.
class WorkFolder {
public:
    explicit WorkFolder(const std::filesystem::path& appDir);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace veltora::exchange
