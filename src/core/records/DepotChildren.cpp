/*
 * Removes a depot's warehouses, bays, cargo positions and tanks, and looks up its region code.
 * removeDepotChildRows runs inside whatever transaction the caller holds; deleteDepotChildren
 * gives it one and removes the photo files only after the commit.
 */
#include "records/DepotChildren.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "records/PhotoFileRemoval.h"

namespace veltora::records {

std::string depotRegionCode(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm)
{
    auto s = db.prepare("SELECT xzqhdm FROM tz_kudian WHERE qyzzjgdm = ? AND kdbm = ?");
    s.bindAll(qyzzjgdm, kdbm);
    return s.step() ? s.text(0) : std::string();
}

std::vector<std::string> removeDepotChildRows(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm)
{
    std::vector<std::string> photos;
    // Paths are collected from both tables before any row is deleted.
    for (const char* sql : {"SELECT cfzppath FROM tz_cangfang WHERE qyzzjgdm = ? AND kdbm = ?",
                            "SELECT ygzppath FROM tz_youguan WHERE qyzzjgdm = ? AND kdbm = ?"}) {
        auto s = db.prepare(sql);
        s.bindAll(qyzzjgdm, kdbm);
        while (s.step())
            photos.push_back(s.text(0));
    }
    // Bays and positions are removed by the depot key alone, like the warehouses they belong to.
    for (const char* table : {"tz_cangfang", "tz_aojian", "tz_huowei", "tz_youguan"})
        db.prepare(std::string("DELETE FROM ") + table + " WHERE qyzzjgdm = ? AND kdbm = ?")
            .bindAll(qyzzjgdm, kdbm)
            .run();
    return photos;
}

void deleteDepotChildren(db::Database& db, const std::filesystem::path& appDir, const std::string& qyzzjgdm,
                         const std::string& kdbm)
{
    db::Transaction tx(db);
    auto photos = removeDepotChildRows(db, qyzzjgdm, kdbm);
    tx.commit();
    removePhotoFiles(appDir, photos);
}

} // namespace veltora::records
