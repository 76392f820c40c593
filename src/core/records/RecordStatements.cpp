#include "records/RecordStatements.h"
#include "db/Database.h"
#include "db/SqlText.h"
#include "records/FieldText.h"

namespace veltora::records {

std::string insertSql(const RecordColumns& columns)
{
    std::string cols = std::string("qyzzjgdm, kdbm, ") + columns.ownCode, marks = "?, ?, ?";
    for (auto group : {columns.beforeRemark, columns.afterRemark})
        for (auto c : group)
            cols += std::string(", ") + c, marks += ", ?";
    return std::string("INSERT INTO ") + columns.table + " (" + cols + ") VALUES (" + marks + ")";
}

std::string updateSql(const RecordColumns& columns)
{
    std::string sets;
    for (auto c : columns.beforeRemark)
        sets += (sets.empty() ? "" : ", ") + std::string(c) + " = ?";
    sets += ", xgsj = ?";
    for (auto c : columns.afterRemark)
        sets += std::string(", ") + c + " = ?";
    return std::string("UPDATE ") + columns.table + " SET " + sets + " WHERE qyzzjgdm = ? AND kdbm = ? AND " +
           columns.ownCode + " = ?";
}

} // namespace veltora::records

namespace veltora::records {

GridRows listDepotChildren(db::Database& db, const DepotChildList& list, const std::string& qyzzjgdm,
                           const std::string& kdbm, const DepotChildFilter* filter)
{
    auto column = [&](int i) { return std::string("c.") + list.columns[std::size_t(i)]; };
    std::string sql = "SELECT kd.kdmc";
    for (int i = 0; i < 7; ++i)
        sql += ", " + column(i);
    sql += std::string(", kd.xzqhdm FROM ") + list.table +
           " AS c LEFT JOIN tz_kudian AS kd ON c.qyzzjgdm = kd.qyzzjgdm AND c.kdbm = kd.kdbm"
           " WHERE kd.qyzzjgdm = ? AND kd.kdbm = ?";
    if (filter) {
        for (int i = 0; i < 5; ++i)
            sql += " AND " + column(i) + " LIKE ? ESCAPE '\\'";
        if (filter->withPhoto)
            sql += " AND COALESCE(" + column(6) + ", '') " + (*filter->withPhoto ? "<> ''" : "= ''");
    }
    sql += " ORDER BY c.qyzzjgdm, c.kdbm, " + column(0);
    auto s = db.prepare(sql);
    s.bindAll(qyzzjgdm, kdbm);
    if (filter)
        for (int i = 0; i < 5; ++i)
            s.bind(i + 3, db::containsPattern(filter->texts[std::size_t(i)]));
    GridRows out;
    while (s.step()) {
        std::vector<std::string> row;
        for (int c = 0; c < 9; ++c)
            row.push_back(c == 6 ? numberText(s.value(c)) : s.text(c));
        out.rows.push_back(std::move(row));
    }
    return out;
}

} // namespace veltora::records
