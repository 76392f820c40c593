#include "records/Depot.h"
#include "db/Database.h"
#include "db/SqlText.h"
#include "db/Transaction.h"
#include "model/Totals.h"
#include "records/DepotImages.h"
#include "records/FieldText.h"
#include "records/Indicators.h"
#include "records/DepotChildren.h"
#include "records/PhotoCleanup.h"
#include "records/PhotoFileRemoval.h"

#include <cstdio>
#include <stdexcept>

namespace veltora::records {

namespace {

// The identity, address and image columns, in the order they are written; the
// indicator columns follow them.
constexpr const char* kTextColumns[] = {
    "kdmc", "qyzzjgdm", "kdbm", "kdysbm", "xzqhdm", "sheng", "shi", "xian", "yzbm", "xxdz",
    "qyjd", "qywd", "remark", "tbr",    "shr",    "tbsj",  "kdsypath", "kdqmpath",
};

std::vector<std::string> writtenColumns()
{
    std::vector<std::string> c(std::begin(kTextColumns), std::end(kTextColumns));
    for (const auto& i : panelIndicatorColumns())
        c.push_back(i);
    return c;
}

db::Value coordinate(const std::string& text)
{
    if (text.empty())
        return {};
    std::size_t used = 0;
    double value = std::stod(text, &used);
    if (used != text.size())
        throw std::invalid_argument("not a coordinate: " + text);
    return value;
}

std::string coordinateText(const db::Statement& stmt, const char* column)
{
    const int i = stmt.columnIndex(column);
    if (stmt.isNull(i) || stmt.real(i) == 0.0)
        return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", stmt.real(i));
    return buf;
}

void bindRow(db::Statement& stmt, const Depot& d)
{
    int i = 0;
    for (const auto* s : {&d.kdmc, &d.qyzzjgdm, &d.kdbm, &d.kdysbm, &d.xzqhdm, &d.sheng, &d.shi, &d.xian, &d.yzbm,
                          &d.xxdz})
        stmt.bind(++i, *s);
    stmt.bind(++i, coordinate(d.qyjd));
    stmt.bind(++i, coordinate(d.qywd));
    for (const auto* s : {&d.remark, &d.tbr, &d.shr, &d.tbsj, &d.kdsypath, &d.kdqmpath})
        stmt.bind(++i, *s);
    for (const auto& column : panelIndicatorColumns()) {
        auto it = d.indicators.find(column);
        stmt.bind(++i, it == d.indicators.end() ? db::Value{} : indicatorValue(it->second));
    }
}

void writeRow(db::Database& db, const Depot& d)
{
    const auto columns = writtenColumns();
    const int n = static_cast<int>(columns.size());
    if (depotExists(db, d.qyzzjgdm, d.kdbm)) {
        std::string sets;
        for (int i = 0; i < n; ++i)
            sets += (i ? ", " : "") + columns[i] + " = ?" + std::to_string(i + 1);
        auto stmt = db.prepare("UPDATE tz_kudian SET " + sets + ", xgsj = ?" + std::to_string(n + 1) +
                               " WHERE qyzzjgdm = ?" + std::to_string(n + 2) + " AND kdbm = ?" +
                               std::to_string(n + 3));
        bindRow(stmt, d);
        stmt.bind(n + 1, db::currentDateTime()).bind(n + 2, d.qyzzjgdm).bind(n + 3, d.kdbm).run();
    } else {
        std::string names, marks;
        for (int i = 0; i < n; ++i) {
            names += (i ? ", " : "") + columns[i];
            marks += i ? ", ?" : "?";
        }
        auto stmt = db.prepare("INSERT INTO tz_kudian (" + names + ") VALUES (" + marks + ")");
        bindRow(stmt, d);
        stmt.run();
    }
}

} // namespace

std::optional<Depot> loadDepot(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm)
{
    auto stmt = db.prepare("SELECT * FROM tz_kudian WHERE qyzzjgdm = ? AND kdbm = ?");
    stmt.bindAll(qyzzjgdm, kdbm);
    if (!stmt.step())
        return std::nullopt;
    Depot d;
    auto t = [&](const char* c) { return stmt.text(c); };
    d.kdmc = t("kdmc");
    d.qyzzjgdm = t("qyzzjgdm");
    d.kdbm = t("kdbm");
    d.kdysbm = t("kdysbm");
    d.xzqhdm = t("xzqhdm");
    d.sheng = t("sheng");
    d.shi = t("shi");
    d.xian = t("xian");
    d.yzbm = t("yzbm");
    d.xxdz = t("xxdz");
    d.qyjd = coordinateText(stmt, "qyjd");
    d.qywd = coordinateText(stmt, "qywd");
    d.remark = t("remark");
    d.tbr = t("tbr");
    d.shr = t("shr");
    d.tbsj = t("tbsj");
    d.kdsypath = t("kdsypath");
    d.kdqmpath = t("kdqmpath");
    for (const auto& column : panelIndicatorColumns())
        d.indicators[column] = numberText(stmt.value(stmt.columnIndex(column)));
    return d;
}

bool depotExists(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm)
{
    auto stmt = db.prepare("SELECT 1 FROM tz_kudian WHERE qyzzjgdm = ? AND kdbm = ?");
    stmt.bindAll(qyzzjgdm, kdbm);
    return stmt.step();
}

Depot saveDepot(db::Database& db, const std::filesystem::path& appDir, const photos::PhotoSettings& photoSettings,
                Depot depot, const NewDepotImages& images)
{
    // Values are converted before anything is written, so a bad text stops here.
    for (const auto& [column, text] : depot.indicators)
        indicatorValue(text);
    coordinate(depot.qyjd);
    coordinate(depot.qywd);

    StagedDepotImages staged(db, appDir, photoSettings, depot, images);
    db::Transaction tx(db);
    writeRow(db, depot);
    // The warehouse and tank totals come from their rows, not from what the
    // editor happened to show.
    model::recomputeDepotFromWarehouses(db, depot.qyzzjgdm, depot.kdbm);
    model::recomputeDepotFromTanks(db, depot.qyzzjgdm, depot.kdbm);
    model::recomputeEnterpriseFromDepots(db, depot.qyzzjgdm);
    tx.commit();
    staged.putInPlace();
    return depot;
}

void deleteDepot(db::Database& db, const std::filesystem::path& appDir, const std::string& qyzzjgdm,
                 const std::string& kdbm)
{
    auto photos = depotImagePaths(db, qyzzjgdm, kdbm);
    db::Transaction tx(db);
    db.prepare("DELETE FROM tz_kudian WHERE qyzzjgdm = ? AND kdbm = ?").bindAll(qyzzjgdm, kdbm).run();
    for (auto& path : removeDepotChildRows(db, qyzzjgdm, kdbm))
        photos.push_back(std::move(path));
    model::recomputeEnterpriseFromDepots(db, qyzzjgdm);
    tx.commit();
    // Files go only after the rows are gone for good, so a failed delete keeps both.
    removePhotoFiles(appDir, photos);
}

} // namespace veltora::records
