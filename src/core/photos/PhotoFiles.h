#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace veltora::model { class Regions; }

// Where the photos of depots, warehouses and tanks live and how they get
// there. Stored paths are relative to the program folder and use "/":
// "upload/images/<province>/<city>/<county>/<file name>".
namespace veltora::photos {

// Result of CheckPhotoFile.
enum class PhotoCheck {
    Unreadable = 0, // missing, empty, or its size cannot be read
    Accepted = 1,   // at most imageSizeLimit MiB (exactly the limit passes)
    TooLarge = 2,
};

PhotoCheck CheckPhotoFile(const std::filesystem::path& file, int imageSizeLimitMiB);

// The four photos of a record, each with its file-name suffix.
enum class PhotoKind {
    DepotSketch,   // tz_kudian.kdsypath, "_p", a byte copy of the chosen file
    DepotEntrance, // tz_kudian.kdqmpath, "_n", shrunk
    Warehouse,     // tz_cangfang.cfzppath, "_f", shrunk
    Tank,          // tz_youguan.ygzppath, "_y", shrunk
};

// The codes a photo file is named by, as the record holds them.
struct PhotoKey {
    std::string xzqhdm;   // region code of the depot
    std::string qyzzjgdm; // enterprise
    std::string kdbm;     // depot
    std::string code;     // cfbm of a warehouse, ygbm of a tank; empty for the depot photos
};

// The root of the photo tree below the program folder.
inline constexpr const char* kPhotoRoot = "upload/images/";

// "upload/images/" + province + "/" + city + "/" + county + "/" of the
// `county` row with the region code; "upload/images/" itself when there is
// no such row. Throws a refusing Failure when a name cannot be a folder name.
std::string photoFolder(const model::Regions& regions, const std::string& xzqhdm);

// xzqhdm_qyzzjgdm_kdbm_p.jpg, …_n.jpg, xzqhdm_qyzzjgdm_kdbm_cfbm_f.jpg,
// xzqhdm_qyzzjgdm_kdbm_ygbm_y.jpg. Throws a refusing Failure when a code
// holds a character that cannot be in a file name ("/", "\", NUL) or is "." or "..".
std::string photoFileName(PhotoKind kind, const PhotoKey& key);

// A photo the user chose in an editor and that is written when the record is
// saved. It stays pending after a save, so saving again writes it again.
struct PendingPhoto {
    bool pending = false;
    std::filesystem::path source;

    void choose(const std::filesystem::path& file)
    {
        pending = true;
        source = file;
    }
    void clear()
    {
        pending = false;
        source.clear();
    }
};

// Deletes the file of a stored relative path; an empty path does nothing.
// Failures are ignored, and so is a path that leads outside the photo tree
// (stored paths may come from imported archives). Returns whether a file was
// deleted.
bool deletePhoto(const std::filesystem::path& appDir, const std::string& storedPath);

// The full path of a stored relative path, or nothing when it is empty or
// leads outside the photo tree. "\" separators of older data are accepted.
std::optional<std::filesystem::path> storedPhotoFile(const std::filesystem::path& appDir,
                                                     const std::string& storedPath);

// The file an editor's "浏览" button opens: the chosen file while a photo is
// pending, otherwise the stored one (nothing when there is none).
std::optional<std::filesystem::path> photoToShow(const PendingPhoto& photo, const std::filesystem::path& appDir,
                                                 const std::string& storedPath);

} // namespace veltora::photos
