/*
 * Maps tz_cangfang onto WarehouseFields and LoadedWarehouse through one static column list and
 * routes loading, the overwrite question, saving, deleting and listing through the shared
 * depot-child routines with warehouseTable. saveWarehouse trims the key and gives saveDepotChild a
 * writer that stores the row with the photo path it settled on; for a newly inserted row the
 * writer also adds bay 001 and position 01 under the same key, both named after the trimmed cfmc.
 * The table names tz_aojian and tz_huowei as its dependent tables and recomputes depot, then
 * enterprise totals from warehouses.
 */
#include "records/WarehouseStore.h"
#include "db/Database.h"
#include "model/Totals.h"
#include "records/Columns.h"
#include "text/Trim.h"

namespace veltora::records {

namespace {

void recomputeTotals(db::Database& db, const std::string& q, const std::string& k)
{
    // Depot of q and k first, then the enterprise of q.
    model::recomputeDepotFromWarehouses(db, q, k);
    model::recomputeEnterpriseFromWarehouses(db, q);
}

using F = WarehouseFields;
using C = ColumnsOf<F, LoadedWarehouse>;

// Built once on first call; the three key columns go through C::key, szbj stores the bagged flag,
// and cfzppath is read back into both photoPath and photoName.
const C::List& columns()
{
    static const C::List list{
        "tz_cangfang",
        {
            C::key("qyzzjgdm", &F::qyzzjgdm),
            C::key("kdbm", &F::kdbm),
            C::key("cfbm", &F::cfbm),
            C::trimmed("cfmc", &F::cfmc),
            C::choiceCode("cflxbh", &F::cflx),
            C::choiceLabel("cflxmc", &F::cflx),
            C::flag("szbj", &F::bagged),
            C::choiceCode("cfjgbh_wd", &F::cfjgWd),
            C::choiceLabel("cfjgmc_wd", &F::cfjgWd),
            C::choiceCode("cfjgbh_qt", &F::cfjgQt),
            C::choiceLabel("cfjgmc_qt", &F::cfjgQt),
            C::choiceCode("cfjgbh_dm", &F::cfjgDm),
            C::choiceLabel("cfjgmc_dm", &F::cfjgDm),
            C::choiceCode("cfsyqkbh", &F::cfsyqk),
            C::choiceLabel("cfsyqkmc", &F::cfsyqk),
            C::choiceCode("cfztbh", &F::cfzt),
            C::choiceLabel("cfztmc", &F::cfzt),
            C::flag("hlxz", &F::hlxz),
            C::flag("jxtf", &F::jxtf),
            C::flag("jsjcw", &F::jsjcw),
            C::flag("dwcl", &F::dwcl),
            C::flag("qtcl", &F::qtcl),
            C::flag("qtjs", &F::qtjs),
            C::typed("remark", &F::remark),
            C::requiredWhole("jsnd", &F::jsnd, "建设年份"),
            {"cfzppath", [](const F& f) -> db::Value { return f.photoPath; },
             [](LoadedWarehouse& w, const db::Statement& s, int i) { w.fields.photoPath = w.fields.photoName = s.text(i); }},
            C::cipheredCoordinate("cfjd", &F::jd, &LoadedWarehouse::jd, kWarehouseLongitudeKey),
            C::cipheredCoordinate("cfwd", &F::wd, &LoadedWarehouse::wd, kWarehouseLatitudeKey),
            C::choiceCode("zyywbh", &F::zyyw),
            C::choiceLabel("zyywmc", &F::zyyw),
            C::wholeOrZero("sjcr", &F::sjcr, "设计仓容(吨)"),
            C::requiredWhole("shjcr", &F::shjcr, "实际仓容(吨)"),
            C::decimalOrZero("cncd", &F::cncd, "仓内长度(米)"),
            C::decimalOrZero("cnkd", &F::cnkd, "仓内宽度(米)"),
            C::decimalOrZero("ykgd", &F::ykgd, "檐口高度(米)"),
            C::decimalOrZero("cnzj", &F::cnzj, "仓内直径(米)"),
            C::decimalOrZero("zlxgd", &F::zlxgd, "装粮线高度(米)"),
        }};
    return list;
}

} // namespace

// Tells the shared routines the key column cfbm, the name column cfmc, the photo column cfzppath,
// the grid columns and the dependent tables tz_aojian and tz_huowei.
const DepotChildTable& warehouseTable()
{
    static const DepotChildTable table{
        "tz_cangfang", "cfbm", "cfmc", "cfzppath", {"cfmc", "cflxmc", "cfsyqkmc", "cfztmc", "shjcr", "cfzppath"},
        {"tz_aojian", "tz_huowei"}, photos::PhotoKind::Warehouse, recomputeTotals};
    return table;
}

const ColumnList<WarehouseFields, LoadedWarehouse>& storedWarehouseColumns() { return columns(); }

std::optional<LoadedWarehouse> loadWarehouse(db::Database& db, const DepotChildKey& key)
{
    // Each key part is trimmed before the lookup, so blanks typed around a code do not miss the
    // row.
    return columns().load(db, {text::trimmed(key.qyzzjgdm), text::trimmed(key.kdbm), text::trimmed(key.code)});
}

bool warehouseOverwriteNeedsQuestion(db::Database& db, const WarehouseFields& f)
{
    // The key parts go in as typed, unlike loadWarehouse and saveWarehouse, which trim them first.
    return depotChildOverwriteNeedsQuestion(db, warehouseTable(), {f.qyzzjgdm, f.kdbm, f.cfbm}, f.cfmc);
}

SavedDepotChild saveWarehouse(db::Database& db, const PhotoPlace& place, const WarehouseFields& f,
                              const DepotChildPhoto& photo)
{
    // Trimmed once; the same key feeds saveDepotChild and the bay and position inserts, so the
    // child rows carry exactly the warehouse's stored key.
    const DepotChildKey key{text::trimmed(f.qyzzjgdm), text::trimmed(f.kdbm), text::trimmed(f.cfbm)};
    return saveDepotChild(db, place, warehouseTable(), key, f.photoName, f.photoPath, photo,
                          [&](const std::string& photoPath) {
                              // A copy, so the caller's fields keep their photoPath and only the
                              // path chosen by saveDepotChild is stored.
                              WarehouseFields row = f;
                              row.photoPath = photoPath;
                              // write reports whether the row was newly inserted; only then are
                              // child rows added, so saving an existing warehouse never adds a
                              // second bay 001.
                              const bool inserted = columns().write(db, row);
                              if (inserted) {
                                  // Trimmed like the cfmc column, so bay, position and warehouse
                                  // carry the same name.
                                  const std::string name = text::trimmed(f.cfmc);
                                  db.prepare("INSERT INTO tz_aojian (qyzzjgdm, kdbm, cfbm, ajbh, ajmc)"
                                             " VALUES (?, ?, ?, '001', ?)")
                                      .bindAll(key.qyzzjgdm, key.kdbm, key.code, name)
                                      .run();
                                  // The position needs its bay's code, hence ajbh '001' again
                                  // beside hwbh '01'.
                                  db.prepare("INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh, hwmc)"
                                             " VALUES (?, ?, ?, '001', '01', ?)")
                                      .bindAll(key.qyzzjgdm, key.kdbm, key.code, name)
                                      .run();
                              }
                              // The insert flag goes back to saveDepotChild whether or not child
                              // rows were added.
                              return inserted;
                          });
}

void deleteWarehouse(db::Database& db, const std::filesystem::path& appDir, const DepotChildKey& key)
{
    deleteDepotChild(db, appDir, warehouseTable(), key);
}

GridRows listWarehouses(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm,
                        const DepotChildFilter* filter)
{
    return listDepotChildren(db, warehouseTable(), qyzzjgdm, kdbm, filter);
}

} // namespace veltora::records
