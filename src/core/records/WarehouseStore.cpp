#include "records/WarehouseStore.h"
#include "records/RecordStatements.h"
#include "db/Database.h"
#include "db/SqlText.h"
#include "db/Transaction.h"
#include "model/Totals.h"
#include "records/CoordinateCipher.h"
#include "records/FieldText.h"
#include "records/PhotoFileRemoval.h"

namespace veltora::records {

namespace {

bool rowExists(db::Database& db, const std::string& q, const std::string& k, const std::string& c)
{
    auto s = db.prepare("SELECT 1 FROM tz_cangfang WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ?");
    s.bindAll(q, k, c);
    return s.step();
}

// The written columns after the three keys, in insert order; the update adds
// xgsj after remark.
constexpr const char* kColumnsBeforeRemark[] = {
    "cfmc",      "cflxbh",    "cflxmc",   "szbj",   "cfjgbh_wd", "cfjgmc_wd", "cfjgbh_qt", "cfjgmc_qt",
    "cfjgbh_dm", "cfjgmc_dm", "cfsyqkbh", "cfsyqkmc", "cfztbh",  "cfztmc",    "hlxz",      "jxtf",
    "jsjcw",     "dwcl",      "qtcl",     "qtjs",   "remark",
};
constexpr const char* kColumnsAfterRemark[] = {
    "jsnd", "cfzppath", "cfjd", "cfwd", "zyywbh", "zyywmc", "sjcr", "shjcr", "cncd", "cnkd", "ykgd", "cnzj", "zlxgd",
};

constexpr RecordColumns kColumns{"tz_cangfang", "cfbm", kColumnsBeforeRemark, kColumnsAfterRemark};

void recomputeTotals(db::Database& db, const std::string& q, const std::string& k)
{
    model::recomputeDepotFromWarehouses(db, q, k);
    model::recomputeEnterpriseFromWarehouses(db, q);
}

} // namespace

std::optional<LoadedWarehouse> loadWarehouse(db::Database& db, const WarehouseKey& key)
{
    auto s = db.prepare("SELECT * FROM tz_cangfang WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ?");
    s.bindAll(trimmed(key.qyzzjgdm), trimmed(key.kdbm), trimmed(key.cfbm));
    if (!s.step())
        return std::nullopt;
    LoadedWarehouse w;
    auto& f = w.fields;
    auto flag = [&](const char* c) { return numberText(s.value(s.columnIndex(c))) == "1"; };
    auto number = [&](const char* c) { return numberText(s.value(s.columnIndex(c))); };
    auto choice = [&](const char* code, const char* label) { return Choice{s.text(code), s.text(label)}; };
    f.qyzzjgdm = s.text("qyzzjgdm");
    f.kdbm = s.text("kdbm");
    f.cfbm = s.text("cfbm");
    f.cfmc = s.text("cfmc");
    f.jsnd = number("jsnd");
    f.cflx = choice("cflxbh", "cflxmc");
    f.cfjgDm = choice("cfjgbh_dm", "cfjgmc_dm");
    f.cfjgQt = choice("cfjgbh_qt", "cfjgmc_qt");
    f.cfjgWd = choice("cfjgbh_wd", "cfjgmc_wd");
    f.zyyw = choice("zyywbh", "zyywmc");
    f.cfzt = choice("cfztbh", "cfztmc");
    f.cfsyqk = choice("cfsyqkbh", "cfsyqkmc");
    f.bagged = flag("szbj");
    f.sjcr = number("sjcr");
    f.shjcr = number("shjcr");
    f.cncd = number("cncd");
    f.cnkd = number("cnkd");
    f.ykgd = number("ykgd");
    f.cnzj = number("cnzj");
    f.zlxgd = number("zlxgd");
    f.jsjcw = flag("jsjcw");
    f.jxtf = flag("jxtf");
    f.hlxz = flag("hlxz");
    f.dwcl = flag("dwcl");
    f.qtcl = flag("qtcl");
    f.qtjs = flag("qtjs");
    f.remark = s.text("remark");
    w.photoPath = s.text("cfzppath");
    f.photoName = w.photoPath;
    w.jd = loadCoordinate(s.text("cfjd"), kWarehouseLongitudeKey);
    w.wd = loadCoordinate(s.text("cfwd"), kWarehouseLatitudeKey);
    return w;
}

bool warehouseOverwriteNeedsQuestion(db::Database& db, const WarehouseFields& f)
{
    auto s = db.prepare("SELECT 1 FROM tz_cangfang WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ? AND cfmc <> ?");
    s.bindAll(trimmed(f.qyzzjgdm), trimmed(f.kdbm), trimmed(f.cfbm), trimmed(f.cfmc));
    return s.step();
}

bool saveWarehouse(db::Database& db, const WarehouseFields& f, const std::string& photoPath)
{
    const std::string q = trimmed(f.qyzzjgdm), k = trimmed(f.kdbm), c = trimmed(f.cfbm);
    const std::string cfmc = trimmed(f.cfmc);
    const auto jsnd = requiredWhole(f.jsnd, "建设年份");
    const auto sjcr = wholeOrZero(f.sjcr, "设计仓容(吨)");
    const auto shjcr = requiredWhole(f.shjcr, "实际仓容(吨)");
    const double cncd = decimalOrZero(f.cncd, "仓内长度(米)");
    const double cnkd = decimalOrZero(f.cnkd, "仓内宽度(米)");
    const double ykgd = decimalOrZero(f.ykgd, "檐口高度(米)");
    const double cnzj = decimalOrZero(f.cnzj, "仓内直径(米)");
    const double zlxgd = decimalOrZero(f.zlxgd, "装粮线高度(米)");
    const std::string cfjd = EncryptToHex(f.jd, kWarehouseLongitudeKey);
    const std::string cfwd = EncryptToHex(f.wd, kWarehouseLatitudeKey);
    auto flag = [](bool b) { return std::int64_t{b ? 1 : 0}; };

    db::Transaction tx(db);
    const bool insert = !rowExists(db, q, k, c);
    auto s = db.prepare(insert ? insertSql(kColumns) : updateSql(kColumns));
    int i = 0;
    auto put = [&](const auto& v) { s.bind(++i, v); };
    if (insert) {
        put(q);
        put(k);
        put(c);
    }
    put(cfmc);
    put(f.cflx.code), put(f.cflx.label);
    put(flag(f.bagged));
    put(f.cfjgWd.code), put(f.cfjgWd.label);
    put(f.cfjgQt.code), put(f.cfjgQt.label);
    put(f.cfjgDm.code), put(f.cfjgDm.label);
    put(f.cfsyqk.code), put(f.cfsyqk.label);
    put(f.cfzt.code), put(f.cfzt.label);
    put(flag(f.hlxz)), put(flag(f.jxtf)), put(flag(f.jsjcw)), put(flag(f.dwcl)), put(flag(f.qtcl)), put(flag(f.qtjs));
    put(f.remark);
    if (!insert)
        put(db::currentDateTime());
    put(jsnd);
    put(photoPath);
    put(cfjd), put(cfwd);
    put(f.zyyw.code), put(f.zyyw.label);
    put(sjcr), put(shjcr);
    put(cncd), put(cnkd), put(ykgd), put(cnzj), put(zlxgd);
    if (!insert) {
        put(q);
        put(k);
        put(c);
    }
    s.run();

    if (insert) {
        db.prepare("INSERT INTO tz_aojian (qyzzjgdm, kdbm, cfbm, ajbh, ajmc) VALUES (?, ?, ?, '001', ?)")
            .bindAll(q, k, c, cfmc)
            .run();
        db.prepare("INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh, hwmc) VALUES (?, ?, ?, '001', '01', ?)")
            .bindAll(q, k, c, cfmc)
            .run();
    }
    recomputeTotals(db, q, k);
    tx.commit();
    return insert;
}

void deleteWarehouse(db::Database& db, const std::filesystem::path& appDir, const WarehouseKey& key)
{
    std::vector<std::string> photos;
    {
        db::Transaction tx(db);
        auto s = db.prepare("SELECT cfzppath FROM tz_cangfang WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ?");
        s.bindAll(key.qyzzjgdm, key.kdbm, key.cfbm);
        while (s.step())
            photos.push_back(s.text(0));
        for (const char* table : {"tz_cangfang", "tz_aojian", "tz_huowei"})
            db.prepare(std::string("DELETE FROM ") + table + " WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ?")
                .bindAll(key.qyzzjgdm, key.kdbm, key.cfbm)
                .run();
        recomputeTotals(db, key.qyzzjgdm, key.kdbm);
        tx.commit();
    }
    removePhotoFiles(appDir, photos);
}

GridRows listWarehouses(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm,
                        const WarehouseFilter* filter)
{
    static constexpr DepotChildList kList{
        "tz_cangfang", {"cfbm", "cfmc", "cflxmc", "cfsyqkmc", "cfztmc", "shjcr", "cfzppath"}};
    if (!filter)
        return listDepotChildren(db, kList, qyzzjgdm, kdbm, nullptr);
    DepotChildFilter f{{filter->cfbm, filter->cfmc, filter->cflxmc, filter->cfsyqkmc, filter->cfztmc}, std::nullopt};
    if (filter->photo != WarehouseFilter::Photo::Any)
        f.withPhoto = filter->photo == WarehouseFilter::Photo::With;
    return listDepotChildren(db, kList, qyzzjgdm, kdbm, &f);
}

} // namespace veltora::records
