#include "records/Enterprise.h"
#include "db/Database.h"
#include "db/SqlText.h"
#include "db/Transaction.h"
#include "records/PhotoCleanup.h"
#include "records/PhotoFileRemoval.h"
#include "records/WholeNumber.h"

#include <stdexcept>

namespace veltora::records {

namespace {

// The editor's columns in the order they are written.
constexpr const char* kColumns[] = {
    "qymc",      "qyzzjgdm",  "xzqhdm",    "sheng",      "shi",      "xian",      "yzbm",     "xxdz",
    "qyxzbh",    "qyxzmc",    "jyywlxbh",  "jyywlxmc",   "lsgx",     "yqmc",      "fgs",      "sjdw",
    "gnsx_wljd", "gnsx_zxlk", "gnsx_qt",   "bzzj_gj",    "bzzj_sheng", "bzzj_shi", "bzzj_xian", "bzzj_fou",
    "fddbr",     "lxdh",      "fax",       "qyyx",       "tbr",      "shr",       "tbsj",     "remark",
    "cyry",      "bgy",       "czlybgy",   "jhyy",       "czlyzljyy",
};
constexpr int kColumnCount = sizeof kColumns / sizeof *kColumns;

std::int64_t staffCount(const std::string& text, const char* column)
{
    auto value = wholeNumberValue(text);
    if (!value)
        throw std::invalid_argument(std::string(column) + " is not a whole number: " + text);
    return *value;
}

void bindColumns(db::Statement& stmt, const Enterprise& e)
{
    int i = 0;
    auto next = [&](const auto& v) { stmt.bind(++i, v); };
    for (const auto* s : {&e.qymc, &e.qyzzjgdm, &e.xzqhdm, &e.sheng, &e.shi, &e.xian, &e.yzbm, &e.xxdz, &e.qyxzbh,
                          &e.qyxzmc, &e.jyywlxbh, &e.jyywlxmc, &e.lsgx, &e.yqmc, &e.fgs, &e.sjdw})
        next(*s);
    for (bool flag : {e.gnsx_wljd, e.gnsx_zxlk, e.gnsx_qt, e.bzzj_gj, e.bzzj_sheng, e.bzzj_shi, e.bzzj_xian})
        next(flag ? 1 : 0);
    next(e.bzzj_gj || e.bzzj_sheng || e.bzzj_shi || e.bzzj_xian ? 0 : 1);
    for (const auto* s : {&e.fddbr, &e.lxdh, &e.fax, &e.qyyx, &e.tbr, &e.shr, &e.tbsj, &e.remark})
        next(*s);
    next(staffCount(e.cyry, "cyry"));
    next(staffCount(e.bgy, "bgy"));
    next(staffCount(e.czlybgy, "czlybgy"));
    next(staffCount(e.jhyy, "jhyy"));
    next(staffCount(e.czlyzljyy, "czlyzljyy"));
}

std::string insertSql()
{
    std::string names, marks;
    for (int i = 0; i < kColumnCount; ++i) {
        names += std::string(i ? ", " : "") + kColumns[i];
        marks += i ? ", ?" : "?";
    }
    return "INSERT INTO tz_qiye (" + names + ") VALUES (" + marks + ")";
}

std::string updateSql()
{
    std::string sets;
    for (int i = 0; i < kColumnCount; ++i)
        sets += std::string(i ? ", " : "") + kColumns[i] + " = ?" + std::to_string(i + 1);
    return "UPDATE tz_qiye SET " + sets + ", xgsj = ?" + std::to_string(kColumnCount + 1) +
           " WHERE qyzzjgdm = ?" + std::to_string(kColumnCount + 2);
}

std::string countText(const db::Statement& stmt, const char* column)
{
    return stmt.isNull(column) ? std::string("0") : std::to_string(stmt.integer(column));
}

} // namespace

std::optional<Enterprise> loadEnterprise(db::Database& db, const std::string& qyzzjgdm)
{
    auto stmt = db.prepare("SELECT * FROM tz_qiye WHERE qyzzjgdm = ?");
    stmt.bind(1, qyzzjgdm);
    if (!stmt.step())
        return std::nullopt;
    Enterprise e;
    auto t = [&](const char* c) { return stmt.text(c); };
    auto flag = [&](const char* c) { return stmt.integer(c) == 1; };
    e.qymc = t("qymc");
    e.qyzzjgdm = t("qyzzjgdm");
    e.xzqhdm = t("xzqhdm");
    e.sheng = t("sheng");
    e.shi = t("shi");
    e.xian = t("xian");
    e.yzbm = t("yzbm");
    e.xxdz = t("xxdz");
    e.qyxzbh = t("qyxzbh");
    e.qyxzmc = t("qyxzmc");
    e.jyywlxbh = t("jyywlxbh");
    e.jyywlxmc = t("jyywlxmc");
    e.lsgx = t("lsgx");
    e.yqmc = t("yqmc");
    e.fgs = t("fgs");
    e.sjdw = t("sjdw");
    e.gnsx_wljd = flag("gnsx_wljd");
    e.gnsx_zxlk = flag("gnsx_zxlk");
    e.gnsx_qt = flag("gnsx_qt");
    e.bzzj_gj = flag("bzzj_gj");
    e.bzzj_sheng = flag("bzzj_sheng");
    e.bzzj_shi = flag("bzzj_shi");
    e.bzzj_xian = flag("bzzj_xian");
    e.fddbr = t("fddbr");
    e.lxdh = t("lxdh");
    e.fax = t("fax");
    e.qyyx = t("qyyx");
    e.tbr = t("tbr");
    e.shr = t("shr");
    e.tbsj = t("tbsj");
    e.remark = t("remark");
    e.cyry = countText(stmt, "cyry");
    e.bgy = countText(stmt, "bgy");
    e.czlybgy = countText(stmt, "czlybgy");
    e.jhyy = countText(stmt, "jhyy");
    e.czlyzljyy = countText(stmt, "czlyzljyy");
    return e;
}

bool enterpriseExists(db::Database& db, const std::string& qyzzjgdm)
{
    auto stmt = db.prepare("SELECT 1 FROM tz_qiye WHERE qyzzjgdm = ?");
    stmt.bind(1, qyzzjgdm);
    return stmt.step();
}

void saveEnterprise(db::Database& db, const Enterprise& e)
{
    db::Transaction tx(db);
    if (enterpriseExists(db, e.qyzzjgdm)) {
        auto stmt = db.prepare(updateSql());
        bindColumns(stmt, e);
        stmt.bind(kColumnCount + 1, db::currentDateTime()).bind(kColumnCount + 2, e.qyzzjgdm).run();
    } else {
        auto stmt = db.prepare(insertSql());
        bindColumns(stmt, e);
        stmt.run();
    }
    tx.commit();
}

void deleteEnterprise(db::Database& db, const std::filesystem::path& appDir, const std::string& qyzzjgdm)
{
    const auto photos = enterprisePhotoPaths(db, qyzzjgdm);
    db::Transaction tx(db);
    for (const char* table : {"tz_qiye", "tz_kudian", "tz_cangfang", "tz_aojian", "tz_huowei", "tz_youguan"})
        db.prepare(std::string("DELETE FROM ") + table + " WHERE qyzzjgdm = ?").bind(1, qyzzjgdm).run();
    tx.commit();
    // Files go only after the rows are gone for good, so a failed delete keeps both.
    removePhotoFiles(appDir, photos);
}

} // namespace veltora::records
