/*
 * Lists the .zip files directly inside a folder and expands a list of named paths, replacing each
 * folder in place with its archives in name order.
 */
#include "exchange/ArchiveFolder.h"
#include "base/Failure.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace fs = std::filesystem;

namespace veltora::exchange {

std::optional<std::vector<fs::path>> archivesIn(const fs::path& folder)
{
    std::vector<fs::path> archives;
    std::error_code error;
    // The error_code overloads keep a failed open or step from throwing; the loop ends at the
    // first error and the whole listing is then dropped.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::string extension = entry->path().extension().string();
        // Lowercasing the extension lets ".ZIP" or ".Zip" match as well.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (extension == ".zip" && entry->is_regular_file())
            archives.push_back(entry->path());
    }
    if (error)
        return std::nullopt;
    std::sort(archives.begin(), archives.end());
    return archives;
}

std::vector<fs::path> expandArchiveFolders(const std::vector<fs::path>& named)
{
    std::vector<fs::path> archives;
    for (const auto& path : named) {
        std::error_code error;
        // A path that is not a directory, or whose status cannot be read, is passed on unchanged.
        if (!fs::is_directory(path, error)) {
            archives.push_back(path);
            continue;
        }
        const auto found = archivesIn(path);
        if (!found)
            throw Failure(FailureKind::Refused, "无法读取文件夹“" + path.string() + "”。");
        if (found->empty())
            throw Failure(FailureKind::Refused, "文件夹“" + path.string() + "”中没有数据包（*.zip）。");
        archives.insert(archives.end(), found->begin(), found->end());
    }
    return archives;
}

} // namespace veltora::exchange
