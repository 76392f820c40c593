/*
 * Builds and checks the paths of record photos: the folder from the region rows, the file name
 * from record codes, and the reverse step from a stored relative path to a full path inside
 * "upload/images/". Every name or code put into a path passes checkComponent first, so a value
 * cannot add or climb folders. storedPhotoFile is the single gate through which photoToShow and
 * deletePhoto turn stored text into a file.
 */
#include "photos/PhotoFiles.h"
#include "base/Failure.h"
#include "model/Regions.h"

#include <algorithm>
#include <stdexcept>

namespace veltora::photos {

namespace {

// A name that stays one component of a path.
void checkComponent(const std::string& name, const char* what)
{
    // The view holds three characters so the NUL is searched for too; a plain literal would end
    // before it.
    bool bad = name.empty() || name == "." || name == ".."
               || name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos;
    if (bad)
        throw Failure(FailureKind::Refused, std::string(what) + " \"" + name + "\" cannot be part of a photo file name");
}

const char* suffixOf(PhotoKind kind)
{
    switch (kind) {
    case PhotoKind::DepotSketch: return "_p";
    case PhotoKind::DepotEntrance: return "_n";
    case PhotoKind::Warehouse: return "_f";
    case PhotoKind::Tank: return "_y";
    }
    // Reached only for a value outside the four enumerators; the name then has no suffix.
    return "";
}

} // namespace

PhotoCheck CheckPhotoFile(const std::filesystem::path& file, int imageSizeLimitMiB)
{
    std::error_code ec;
    // A directory or missing file gives Unreadable; passing ec keeps these calls from throwing.
    if (!std::filesystem::is_regular_file(file, ec))
        return PhotoCheck::Unreadable;
    auto bytes = std::filesystem::file_size(file, ec);
    if (ec || bytes == 0)
        return PhotoCheck::Unreadable;
    // Kilobytes as a fraction: one byte over the limit is over it.
    auto limit = static_cast<std::uintmax_t>(std::max(imageSizeLimitMiB, 0)) * 1024 * 1024;
    // With a 2 MiB limit, 2097152 bytes is Accepted and 2097153 TooLarge; a negative limit counts
    // as 0, so every non-empty file is TooLarge.
    return bytes <= limit ? PhotoCheck::Accepted : PhotoCheck::TooLarge;
}

std::string photoFolder(const model::Regions& regions, const std::string& xzqhdm)
{
    auto county = regions.countyByCode(xzqhdm);
    // An unknown region code does not throw: the photo goes directly into the root.
    if (!county)
        return kPhotoRoot;
    checkComponent(county->province, "the province name");
    checkComponent(county->city, "the city name");
    checkComponent(county->name, "the county name");
    return std::string(kPhotoRoot) + county->province + "/" + county->city + "/" + county->name + "/";
}

std::string photoFileName(PhotoKind kind, const PhotoKey& key)
{
    checkComponent(key.xzqhdm, "the region code");
    checkComponent(key.qyzzjgdm, "the enterprise code");
    checkComponent(key.kdbm, "the depot code");
    std::string name = key.xzqhdm + "_" + key.qyzzjgdm + "_" + key.kdbm;
    // key.code is used only for warehouses and tanks: region "110101", enterprise "A1", depot
    // "K2", tank "Y3" gives "110101_A1_K2_Y3_y.jpg".
    if (kind == PhotoKind::Warehouse || kind == PhotoKind::Tank) {
        checkComponent(key.code, kind == PhotoKind::Warehouse ? "the warehouse code" : "the tank code");
        name += "_" + key.code;
    }
    return name + suffixOf(kind) + ".jpg";
}

std::optional<std::filesystem::path> storedPhotoFile(const std::filesystem::path& appDir,
                                                     const std::string& storedPath)
{
    if (storedPath.empty())
        return std::nullopt;
    std::string slashed = storedPath;
    // Backslashes become "/" before parsing, so "upload\images\a\b.jpg" splits into the same
    // components on every platform.
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    std::filesystem::path relative(slashed);
    if (relative.is_absolute() || relative.has_root_name())
        return std::nullopt;
    auto it = relative.begin();
    for (std::string part : {"upload", "images"}) {
        if (it == relative.end() || it->string() != part)
            return std::nullopt;
        ++it;
    }
    if (it == relative.end())
        return std::nullopt;
    // The whole path is checked again, so "upload/images/../x" is refused although its prefix
    // matched.
    for (const auto& part : relative)
        if (part == ".." || part == ".")
            return std::nullopt;
    return appDir / relative;
}

std::optional<std::filesystem::path> photoToShow(const PendingPhoto& photo, const std::filesystem::path& appDir,
                                                 const std::string& storedPath)
{
    if (photo.pending)
        return photo.source;
    return storedPhotoFile(appDir, storedPath);
}

bool deletePhoto(const std::filesystem::path& appDir, const std::string& storedPath)
{
    auto file = storedPhotoFile(appDir, storedPath);
    if (!file)
        return false;
    std::error_code ec;
    // symlink_status does not follow links, so a symbolic link or a directory at that path is left
    // in place and false is returned.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(*file, ec)))
        return false;
    // The error_code overload returns false instead of throwing when removal fails.
    return std::filesystem::remove(*file, ec);
}

} // namespace veltora::photos
