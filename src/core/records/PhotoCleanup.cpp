#include "records/PhotoCleanup.h"
#include "db/Database.h"
#include "photos/PhotoFiles.h"

namespace veltora::records {

namespace {

// Depot sketch and entrance photo, warehouse photos, tank photos, for the rows
// matching `where` (which binds the key values in order).
template <typename... Key>
std::vector<std::string> photoPaths(db::Database& db, const std::string& where, const Key&... key)
{
    auto stmt = db.prepare("SELECT kdsypath FROM tz_kudian WHERE " + where +
                           " UNION ALL SELECT kdqmpath FROM tz_kudian WHERE " + where +
                           " UNION ALL SELECT cfzppath FROM tz_cangfang WHERE " + where +
                           " UNION ALL SELECT ygzppath FROM tz_youguan WHERE " + where);
    stmt.bindAll(key...);
    std::vector<std::string> paths;
    while (stmt.step())
        if (auto p = stmt.text(0); !p.empty())
            paths.push_back(std::move(p));
    return paths;
}

} // namespace

std::vector<std::string> enterprisePhotoPaths(db::Database& db, const std::string& qyzzjgdm)
{
    return photoPaths(db, "qyzzjgdm = ?1", qyzzjgdm);
}

std::vector<std::string> depotPhotoPaths(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm)
{
    return photoPaths(db, "qyzzjgdm = ?1 AND kdbm = ?2", qyzzjgdm, kdbm);
}

} // namespace veltora::records

namespace veltora::records {

void removeStoredPhotos(const std::filesystem::path& appDir, const std::vector<std::string>& paths)
{
    for (const auto& stored : paths)
        photos::deletePhoto(appDir, stored);
}

} // namespace veltora::records
