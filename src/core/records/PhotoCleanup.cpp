/*
 * Collects the photo paths that deleting an enterprise or a depot leaves behind. One UNION ALL
 * query gathers the path columns of the enterprise's depots, warehouses and tanks, or the two
 * image columns of a single depot. nonEmpty then drops empty texts.
 */
#include "records/PhotoCleanup.h"
#include "db/Database.h"

namespace veltora::records {

namespace {

std::vector<std::string> nonEmpty(db::Statement& stmt)
{
    std::vector<std::string> paths;
    while (stmt.step())
        if (auto p = stmt.text(0); !p.empty())
            paths.push_back(std::move(p));
    return paths;
}

} // namespace

std::vector<std::string> enterprisePhotoPaths(db::Database& db, const std::string& qyzzjgdm)
{
    // Each branch reuses the ?1 placeholder, so one bind covers all four selects.
    auto stmt = db.prepare("SELECT kdsypath FROM tz_kudian WHERE qyzzjgdm = ?1"
                           " UNION ALL SELECT kdqmpath FROM tz_kudian WHERE qyzzjgdm = ?1"
                           " UNION ALL SELECT cfzppath FROM tz_cangfang WHERE qyzzjgdm = ?1"
                           " UNION ALL SELECT ygzppath FROM tz_youguan WHERE qyzzjgdm = ?1");
    stmt.bind(1, qyzzjgdm);
    return nonEmpty(stmt);
}

std::vector<std::string> depotImagePaths(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm)
{
    // ?1 and ?2 repeat in both branches and are bound once by bindAll.
    auto stmt = db.prepare("SELECT kdsypath FROM tz_kudian WHERE qyzzjgdm = ?1 AND kdbm = ?2"
                           " UNION ALL SELECT kdqmpath FROM tz_kudian WHERE qyzzjgdm = ?1 AND kdbm = ?2");
    stmt.bindAll(qyzzjgdm, kdbm);
    return nonEmpty(stmt);
}

} // namespace veltora::records
