#include "records/RecordStatements.h"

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
