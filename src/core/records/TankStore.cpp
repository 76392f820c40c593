#include "records/TankStore.h"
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

// The last three characters of a stored code.
std::string lastThree(const std::string& code)
{
    std::size_t start = code.size(), count = 0;
    while (start > 0 && count < 3) {
        --start;
        if ((static_cast<unsigned char>(code[start]) & 0xC0) != 0x80)
            ++count;
    }
    return code.substr(start);
}

constexpr const char* kColumnsBeforeRemark[] = {
    "ygmc", "ygggbh", "ygggmc", "sjgr", "shjgr", "zj", "zygd", "zgd", "jsnd", "ygsyqkbh", "ygsyqkmc",
    "ygztbh", "ygztmc", "jrzz", "cwzz", "ywzz", "remark",
};
constexpr const char* kColumnsAfterRemark[] = {"ygzppath", "ygjd", "ygwd", "zyywbh", "zyywmc", "qtzz"};

constexpr RecordColumns kColumns{"tz_youguan", "ygbm", kColumnsBeforeRemark, kColumnsAfterRemark};

void recomputeTotals(db::Database& db, const std::string& q, const std::string& k)
{
    model::recomputeDepotFromTanks(db, q, k);
    model::recomputeEnterpriseFromTanks(db, q);
}

} // namespace

std::optional<LoadedTank> loadTank(db::Database& db, const TankKey& key)
{
    auto s = db.prepare("SELECT * FROM tz_youguan WHERE qyzzjgdm = ? AND kdbm = ? AND ygbm = ?");
    s.bindAll(trimmed(key.qyzzjgdm), trimmed(key.kdbm), trimmed(key.ygbm));
    if (!s.step())
        return std::nullopt;
    LoadedTank t;
    auto& f = t.fields;
    auto flag = [&](const char* c) { return numberText(s.value(s.columnIndex(c))) == "1"; };
    auto number = [&](const char* c) { return numberText(s.value(s.columnIndex(c))); };
    auto choice = [&](const char* code, const char* label) { return Choice{s.text(code), s.text(label)}; };
    f.qyzzjgdm = s.text("qyzzjgdm");
    f.kdbm = s.text("kdbm");
    f.ygbm = lastThree(s.text("ygbm"));
    f.ygmc = s.text("ygmc");
    f.jsnd = number("jsnd");
    f.yggg = choice("ygggbh", "ygggmc");
    f.zyyw = choice("zyywbh", "zyywmc");
    f.ygzt = choice("ygztbh", "ygztmc");
    f.syqk = choice("ygsyqkbh", "ygsyqkmc");
    f.sjgr = number("sjgr");
    f.shjgr = number("shjgr");
    f.zj = number("zj");
    f.zygd = number("zygd");
    f.zgd = number("zgd");
    f.jrzz = flag("jrzz");
    f.cwzz = flag("cwzz");
    f.ywzz = flag("ywzz");
    f.qtzz = flag("qtzz");
    f.remark = s.text("remark");
    t.photoPath = s.text("ygzppath");
    f.photoName = t.photoPath;
    t.jd = loadCoordinate(s.text("ygjd"), kTankLongitudeKey);
    t.wd = loadCoordinate(s.text("ygwd"), kTankLatitudeKey);
    return t;
}

bool tankOverwriteNeedsQuestion(db::Database& db, const TankFields& f)
{
    auto s = db.prepare("SELECT 1 FROM tz_youguan WHERE qyzzjgdm = ? AND kdbm = ? AND ygbm = ? AND ygmc <> ?");
    s.bindAll(trimmed(f.qyzzjgdm), trimmed(f.kdbm), trimmed(f.ygbm), trimmed(f.ygmc));
    return s.step();
}

bool saveTank(db::Database& db, const TankFields& f, const std::string& photoPath)
{
    const std::string q = trimmed(f.qyzzjgdm), k = trimmed(f.kdbm), c = trimmed(f.ygbm);
    const auto sjgr = wholeOrZero(f.sjgr, "设计罐容(吨)");
    const auto shjgr = requiredWhole(f.shjgr, "实际罐容(吨)");
    const double zj = decimalOrZero(f.zj, "直径(米)");
    const double zygd = decimalOrZero(f.zygd, "装油线高度(米)");
    const double zgd = decimalOrZero(f.zgd, "高度(米)");
    const auto jsnd = requiredWhole(f.jsnd, "建设年份");
    const std::string ygjd = EncryptToHex(f.jd, kTankLongitudeKey);
    const std::string ygwd = EncryptToHex(f.wd, kTankLatitudeKey);
    auto flag = [](bool b) { return std::int64_t{b ? 1 : 0}; };

    db::Transaction tx(db);
    auto exists = db.prepare("SELECT 1 FROM tz_youguan WHERE qyzzjgdm = ? AND kdbm = ? AND ygbm = ?");
    exists.bindAll(q, k, c);
    const bool insert = !exists.step();
    auto s = db.prepare(insert ? insertSql(kColumns) : updateSql(kColumns));
    int i = 0;
    auto put = [&](const auto& v) { s.bind(++i, v); };
    if (insert)
        put(q), put(k), put(c);
    put(trimmed(f.ygmc));
    put(f.yggg.code), put(trimmed(f.yggg.label));
    put(sjgr), put(shjgr);
    put(zj), put(zygd), put(zgd);
    put(jsnd);
    put(f.syqk.code), put(trimmed(f.syqk.label));
    put(f.ygzt.code), put(trimmed(f.ygzt.label));
    put(flag(f.jrzz)), put(flag(f.cwzz)), put(flag(f.ywzz));
    put(f.remark);
    if (!insert)
        put(db::currentDateTime());
    put(photoPath);
    put(ygjd), put(ygwd);
    put(f.zyyw.code), put(trimmed(f.zyyw.label));
    put(flag(f.qtzz));
    if (!insert)
        put(q), put(k), put(c);
    s.run();
    recomputeTotals(db, q, k);
    tx.commit();
    return insert;
}

void deleteTank(db::Database& db, const std::filesystem::path& appDir, const TankKey& key)
{
    std::vector<std::string> photos;
    {
        db::Transaction tx(db);
        auto s = db.prepare("SELECT ygzppath FROM tz_youguan WHERE qyzzjgdm = ? AND kdbm = ? AND ygbm = ?");
        s.bindAll(key.qyzzjgdm, key.kdbm, key.ygbm);
        while (s.step())
            photos.push_back(s.text(0));
        db.prepare("DELETE FROM tz_youguan WHERE qyzzjgdm = ? AND kdbm = ? AND ygbm = ?")
            .bindAll(key.qyzzjgdm, key.kdbm, key.ygbm)
            .run();
        recomputeTotals(db, key.qyzzjgdm, key.kdbm);
        tx.commit();
    }
    removePhotoFiles(appDir, photos);
}

GridRows listTanks(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm, const TankFilter* filter)
{
    static constexpr DepotChildList kList{
        "tz_youguan", {"ygbm", "ygmc", "ygggmc", "ygsyqkmc", "ygztmc", "shjgr", "ygzppath"}};
    if (!filter)
        return listDepotChildren(db, kList, qyzzjgdm, kdbm, nullptr);
    DepotChildFilter f{{filter->ygbm, filter->ygmc, filter->ygggmc, filter->ygsyqkmc, filter->ygztmc}, std::nullopt};
    if (filter->photo != TankFilter::Photo::Any)
        f.withPhoto = filter->photo == TankFilter::Photo::With;
    return listDepotChildren(db, kList, qyzzjgdm, kdbm, &f);
}

} // namespace veltora::records
