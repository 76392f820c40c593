/*
 * Rewrites the stored totals of depots (tz_kudian) and enterprises (tz_qiye) with SQL UPDATEs
 * whose subqueries sum child rows from warehouses (tz_cangfang), tanks (tz_youguan) or depots. The
 * per-record functions bind the keys as numbered placeholders and touch a single parent row.
 * recomputeAllTotals correlates the subqueries with the outer row and updates every parent at
 * once. recomputeEnterpriseFromDepots reads depot columns, so the depot totals must be current
 * before it runs.
 */
#include "model/Totals.h"
#include "db/Database.h"

namespace veltora::model {

namespace {

// Warehouse column → the parent column that sums it.
constexpr std::pair<std::string_view, std::string_view> kWarehouseSums[] = {
    {"cfzcr", "shjcr"}, {"jsjcw", "jsjcw"}, {"jxtf", "jxtf"}, {"hlxz", "hlxz"},
    {"dwcl", "dwcl"},   {"qtcl", "qtcl"},   {"qt", "qtjs"},
};

// Each pair is taken as parent column, then summed warehouse column. For example {"cfzcr",
// "shjcr"} becomes "cfzcr = (SELECT SUM(shjcr) FROM tz_cangfang WHERE <childWhere>)". The
// childWhere text either uses placeholders or refers to the outer table.
std::string warehouseSumAssignments(std::string_view childWhere)
{
    std::string sql;
    for (auto [parent, child] : kWarehouseSums) {
        if (!sql.empty())
            sql += ", ";
        sql += std::string(parent) + " = (SELECT SUM(" + std::string(child) + ") FROM tz_cangfang WHERE " +
               std::string(childWhere) + ")";
    }
    return sql;
}

} // namespace

const std::vector<std::string_view>& enterpriseColumnsSummedFromDepots()
{
    static const std::vector<std::string_view> columns = {
        "zdmj",  "tdxz_hb", "tdxz_cr", "tdxz_qt", "kdmj",     "tdjz",     "ccssyz",    "kqh",
        "cfzcr", "ygzcr",   "zymt",    "tlzyx",   "yxcd",     "dp",       "hgsbsl",    "hgnl",
        "jsnl",  "js_tl",   "js_gl",   "js_sl",   "js_qt",    "fsnl",     "fs_tl",     "fs_gl",
        "fs_sl", "fs_qt",   "gwlqj",   "ywglxt_y", "ccbgxt_y", "zdhzyxt_y", "ycjgxt_y", "qtxt_y",
        "jsjcw", "jxtf",    "hlxz",    "dwcl",    "qtcl",     "qt",
    };
    return columns;
}

void recomputeDepotFromWarehouses(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm)
{
    // The placeholders ?1 and ?2 repeat in every subquery and in the outer WHERE, so the two bound
    // values serve all of them.
    db.prepare("UPDATE tz_kudian SET " + warehouseSumAssignments("qyzzjgdm = ?1 AND kdbm = ?2") +
               " WHERE qyzzjgdm = ?1 AND kdbm = ?2")
        .bindAll(qyzzjgdm, kdbm)
        .run();
}

void recomputeDepotFromTanks(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm)
{
    db.prepare("UPDATE tz_kudian SET ygzcr = (SELECT SUM(shjgr) FROM tz_youguan WHERE qyzzjgdm = ?1 AND kdbm = ?2)"
               " WHERE qyzzjgdm = ?1 AND kdbm = ?2")
        .bindAll(qyzzjgdm, kdbm)
        .run();
}

void recomputeEnterpriseFromWarehouses(db::Database& db, const std::string& qyzzjgdm)
{
    db.prepare("UPDATE tz_qiye SET " + warehouseSumAssignments("qyzzjgdm = ?1") + " WHERE qyzzjgdm = ?1")
        .bind(1, qyzzjgdm)
        .run();
}

void recomputeEnterpriseFromTanks(db::Database& db, const std::string& qyzzjgdm)
{
    db.prepare("UPDATE tz_qiye SET ygzcr = (SELECT SUM(shjgr) FROM tz_youguan WHERE qyzzjgdm = ?1)"
               " WHERE qyzzjgdm = ?1")
        .bind(1, qyzzjgdm)
        .run();
}

void recomputeEnterpriseFromDepots(db::Database& db, const std::string& qyzzjgdm)
{
    std::string targets, sums;
    // This builds two parallel lists. For the columns zdmj and kdmj, targets becomes "zdmj, kdmj"
    // and sums becomes "SUM(zdmj), SUM(kdmj)". The row-value assignment pairs them by position, so
    // both lists must be built from the same sequence.
    for (auto c : enterpriseColumnsSummedFromDepots()) {
        targets += std::string(targets.empty() ? "" : ", ") + std::string(c);
        sums += std::string(sums.empty() ? "" : ", ") + "SUM(" + std::string(c) + ")";
    }
    // synx goes last in both lists and takes MAX instead of SUM. With no depot rows, every
    // aggregate is NULL.
    db.prepare("UPDATE tz_qiye SET (" + targets + ", synx) = (SELECT " + sums +
               ", MAX(synx) FROM tz_kudian WHERE qyzzjgdm = ?1) WHERE qyzzjgdm = ?1")
        .bind(1, qyzzjgdm)
        .run();
}

} // namespace veltora::model

namespace veltora::model {

void recomputeAllTotals(db::Database& db)
{
    // Depots come first because the tz_qiye update below sums the depot columns that this
    // statement has just rewritten.
    db.exec("UPDATE tz_kudian SET " +
            warehouseSumAssignments("tz_cangfang.qyzzjgdm = tz_kudian.qyzzjgdm AND tz_cangfang.kdbm = tz_kudian.kdbm") +
            ", ygzcr = (SELECT SUM(shjgr) FROM tz_youguan WHERE tz_youguan.qyzzjgdm = tz_kudian.qyzzjgdm"
            " AND tz_youguan.kdbm = tz_kudian.kdbm)");
    std::string targets, sums;
    for (auto c : enterpriseColumnsSummedFromDepots()) {
        targets += std::string(targets.empty() ? "" : ", ") + std::string(c);
        sums += std::string(sums.empty() ? "" : ", ") + "SUM(" + std::string(c) + ")";
    }
    db.exec("UPDATE tz_qiye SET (" + targets + ", synx) = (SELECT " + sums +
            ", MAX(synx) FROM tz_kudian WHERE tz_kudian.qyzzjgdm = tz_qiye.qyzzjgdm)");
}

} // namespace veltora::model
