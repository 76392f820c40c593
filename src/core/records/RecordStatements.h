#pragma once
#include <span>
#include <string>

namespace veltora::records {

// The written columns of a warehouse or tank row after its three key columns:
// those up to and including remark, then the rest. An update sets xgsj
// between the two groups; an insert leaves it to the database.
struct RecordColumns {
    const char* table;
    const char* ownCode; // the third key column (cfbm, ygbm)
    std::span<const char* const> beforeRemark;
    std::span<const char* const> afterRemark;
};

// INSERT of the key columns and both groups, all as parameters.
std::string insertSql(const RecordColumns& columns);
// UPDATE of both groups and xgsj, parameters in that order, then the three keys.
std::string updateSql(const RecordColumns& columns);

} // namespace veltora::records
