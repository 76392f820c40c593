#include "records/DepotImages.h"
#include "db/Database.h"

#include <stdexcept>

namespace veltora::records {

namespace fs = std::filesystem;

namespace {

bool isPlainFolderName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

// "upload/images/" and the third, fourth and fifth columns of the county row.
fs::path photoFolder(db::Database& db, const std::string& xzqhdm)
{
    auto stmt = db.prepare("SELECT * FROM county WHERE 代码 = ? ORDER BY 代码");
    stmt.bind(1, xzqhdm);
    if (!stmt.step() || stmt.columnCount() < 5)
        throw std::runtime_error("行政区划代码" + xzqhdm + "不在县级区划表中，无法保存图片");
    fs::path folder = fs::path("upload") / "images";
    for (int column = 2; column <= 4; ++column) {
        const auto name = stmt.text(column);
        if (!isPlainFolderName(name))
            throw std::runtime_error("行政区划代码" + xzqhdm + "的区划名称不能用作文件夹名");
        folder /= fs::path(name);
    }
    return folder;
}

} // namespace

std::string depotImageFileName(const Depot& depot, char suffix)
{
    return depot.xzqhdm + "_" + depot.qyzzjgdm + "_" + depot.kdbm + "_" + suffix + ".jpg";
}

StagedDepotImages::StagedDepotImages(db::Database& db, const PhotoSettings& settings, Depot& depot,
                                     const NewDepotImages& images)
{
    if (images.sketch.empty() && images.photo.empty())
        return;
    const fs::path folder = photoFolder(db, depot.xzqhdm);
    fs::create_directories(settings.appDir / folder);
    auto stage = [&](const fs::path& source, char suffix, std::string& storedPath, auto write) {
        const std::string name = depotImageFileName(depot, suffix);
        File file{settings.appDir / folder / (name + ".saving"), settings.appDir / folder / name};
        files_.push_back(file);
        write(source, file.temporary);
        storedPath = (folder / name).generic_string();
    };
    if (!images.sketch.empty())
        stage(images.sketch, 'p', depot.kdsypath, [](const fs::path& from, const fs::path& to) {
            fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        });
    if (!images.photo.empty())
        stage(images.photo, 'n', depot.kdqmpath, [&](const fs::path& from, const fs::path& to) {
            fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        });
}

StagedDepotImages::~StagedDepotImages()
{
    std::error_code ec;
    for (const auto& f : files_)
        fs::remove(f.temporary, ec);
}

void StagedDepotImages::putInPlace()
{
    for (const auto& f : files_)
        fs::rename(f.temporary, f.target);
    files_.clear();
}

} // namespace veltora::records
