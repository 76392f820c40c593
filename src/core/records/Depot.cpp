/*
 * Loads, saves and deletes tz_kudian depot rows. One column list, built once, drives the load, the
 * INSERT or UPDATE and the value check a save runs first. A save stages new images, writes the row
 * and recomputes warehouse, tank and enterprise totals in one transaction, then puts the images in
 * place. A delete also does its row work in one transaction and removes photo files only after it
 * commits.
 */
#include "records/Depot.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "model/Totals.h"
#include "records/Columns.h"
#include "records/DepotChildren.h"
#include "records/Indicators.h"
#include "records/PhotoCleanup.h"
#include "records/PhotoFileRemoval.h"
#include "text/Numbers.h"

#include <cstdio>

namespace veltora::records {

namespace {

using C = ColumnsOf<Depot>;

// A longitude or latitude as typed; "" stores NULL, a stored 0 reads as "".
Column<Depot> coordinate(const char* name, std::string Depot::*field, const char* caption)
{
    // A non-empty text is stored as the parsed number, e.g. "116.4" as 116.4, which reads back as
    // "116.4000"; a text that does not parse throws before any write.
    return {name,
            [field, caption](const Depot& d) -> db::Value {
                if ((d.*field).empty())
                    return {};
                auto value = text::parseDecimal(d.*field);
                if (!value)
                    throw FieldValueError(std::string(caption) + "应为数字：" + d.*field);
                return *value;
            },
            [field](Depot& d, const db::Statement& s, int i) {
                // NULL and a stored 0 both return early, leaving the field empty as the load
                // created it.
                if (s.isNull(i) || s.real(i) == 0.0)
                    return;
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.4f", s.real(i));
                d.*field = buf;
            }};
}

// The identity, address and image columns, then the indicator columns.
const C::List& columns()
{
    // Built once on first use; the indicator columns follow the fixed ones in the order
    // panelIndicatorColumns() gives.
    static const C::List list = [] {
        C::List l{"tz_kudian",
                  {
                      C::typed("kdmc", &Depot::kdmc),
                      C::key("qyzzjgdm", &Depot::qyzzjgdm),
                      C::key("kdbm", &Depot::kdbm),
                      C::typed("kdysbm", &Depot::kdysbm),
                      C::typed("xzqhdm", &Depot::xzqhdm),
                      C::typed("sheng", &Depot::sheng),
                      C::typed("shi", &Depot::shi),
                      C::typed("xian", &Depot::xian),
                      C::typed("yzbm", &Depot::yzbm),
                      C::typed("xxdz", &Depot::xxdz),
                      coordinate("qyjd", &Depot::qyjd, "经度"),
                      coordinate("qywd", &Depot::qywd, "纬度"),
                      C::typed("remark", &Depot::remark),
                      C::typed("tbr", &Depot::tbr),
                      C::typed("shr", &Depot::shr),
                      C::typed("tbsj", &Depot::tbsj),
                      C::typed("kdsypath", &Depot::kdsypath),
                      C::typed("kdqmpath", &Depot::kdqmpath),
                  }};
        // Each indicator writes NULL when the depot's map lacks its column, else indicatorValue of
        // its text; a load puts every column's number text in the map.
        for (const auto& column : panelIndicatorColumns())
            l.columns.push_back({column.c_str(),
                                 [column](const Depot& d) -> db::Value {
                                     auto it = d.indicators.find(column);
                                     return it == d.indicators.end() ? db::Value{} : indicatorValue(it->second);
                                 },
                                 [column](Depot& d, const db::Statement& s, int i) {
                                     d.indicators[column] = numberText(s.value(i));
                                 }});
        return l;
    }();
    return list;
}

} // namespace

const ColumnList<Depot, Depot>& storedDepotColumns() { return columns(); }

std::optional<Depot> loadDepot(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm)
{
    // Key values go in the list's key order: qyzzjgdm, then kdbm.
    return columns().load(db, {qyzzjgdm, kdbm});
}

bool depotExists(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm)
{
    auto stmt = db.prepare("SELECT 1 FROM tz_kudian WHERE qyzzjgdm = ? AND kdbm = ?");
    stmt.bindAll(qyzzjgdm, kdbm);
    return stmt.step();
}

Depot saveDepot(db::Database& db, const PhotoPlace& place, Depot depot, const NewDepotImages& images)
{
    // Values are converted before anything is written, so a bad text stops here.
    columns().values(depot);

    StagedPhotos staged(db, place);
    // Both images share one key, with its fourth part left empty.
    const photos::PhotoKey key{depot.xzqhdm, depot.qyzzjgdm, depot.kdbm, {}};
    // An empty path keeps the path the depot already holds.
    if (!images.sketch.empty())
        depot.kdsypath = staged.stage(photos::PhotoKind::DepotSketch, key, images.sketch);
    if (!images.photo.empty())
        depot.kdqmpath = staged.stage(photos::PhotoKind::DepotEntrance, key, images.photo);
    // Staging runs before the transaction, and putInPlace only after commit.
    db::Transaction tx(db);
    columns().write(db, depot);
    // The warehouse and tank totals come from their rows, not from what the
    // editor happened to show.
    model::recomputeDepotFromWarehouses(db, depot.qyzzjgdm, depot.kdbm);
    model::recomputeDepotFromTanks(db, depot.qyzzjgdm, depot.kdbm);
    // Enterprise totals come last, as they are recomputed from the depot rows just written.
    model::recomputeEnterpriseFromDepots(db, depot.qyzzjgdm);
    tx.commit();
    staged.putInPlace();
    return depot;
}

void deleteDepot(db::Database& db, const std::filesystem::path& appDir, const std::string& qyzzjgdm,
                 const std::string& kdbm)
{
    // Paths are read before the rows that hold them are deleted.
    auto photos = depotImagePaths(db, qyzzjgdm, kdbm);
    db::Transaction tx(db);
    db.prepare("DELETE FROM tz_kudian WHERE qyzzjgdm = ? AND kdbm = ?").bindAll(qyzzjgdm, kdbm).run();
    // Photo paths of the removed child rows join the depot's own.
    for (auto& path : removeDepotChildRows(db, qyzzjgdm, kdbm))
        photos.push_back(std::move(path));
    model::recomputeEnterpriseFromDepots(db, qyzzjgdm);
    tx.commit();
    // Files go only after the rows are gone for good, so a failed delete keeps both.
    removePhotoFiles(appDir, photos);
}

} // namespace veltora::records
