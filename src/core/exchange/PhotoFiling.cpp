#include "exchange/PhotoFiling.h"
#include "exchange/ArchiveUnpack.h"
#include "model/Regions.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace veltora::exchange {

fs::path photoFolderFor(db::Database& db, const std::string& fileName)
{
    const fs::path root = fs::path("upload") / "images";
    auto underscore = fileName.find('_');
    if (underscore != 6 || !std::all_of(fileName.begin(), fileName.begin() + 6, [](char c) { return c >= '0' && c <= '9'; }))
        return root;
    auto county = model::Regions(db).countyByCode(fileName.substr(0, 6));
    if (!county)
        return root;
    fs::path folder = root;
    for (const auto* part : {&county->province, &county->city, &county->name}) {
        if (part->empty())
            continue; // a county directly under its province has no city
        if (!isSafeFileName(*part))
            return root;
        folder /= *part;
    }
    return folder;
}

fs::path filePhoto(const fs::path& appDir, db::Database& db, const fs::path& unpacked)
{
    const std::string name = unpacked.filename().string();
    const fs::path folder = appDir / photoFolderFor(db, name);
    fs::create_directories(folder);
    const fs::path target = folder / name;
    std::error_code ec;
    fs::rename(unpacked, target, ec);
    if (ec) {
        fs::copy_file(unpacked, target, fs::copy_options::overwrite_existing);
        fs::remove(unpacked);
    }
    return target;
}

} // namespace veltora::exchange
