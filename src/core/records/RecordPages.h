#pragma once
#include "records/GridRows.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::records {

// The rows of a list query, read a page at a time. The query finds the record
// numbers of its rows in list order once (an index scan when no filter is set);
// a page reads its rows by record number when it is shown. So a list of the
// whole country opens after one pass over an index, and memory holds the
// record numbers and the pages shown, not every row.
class RecordPages {
public:
    RecordPages() = default;
    RecordPages(db::Database& db, std::string rowSelect, std::vector<std::int64_t> recordNumbers);

    std::size_t size() const { return recordNumbers_.size(); }
    bool empty() const { return recordNumbers_.empty(); }
    // Cell texts of the rows [first, first + count) that exist, in list order.
    // A row deleted since the query read its number comes back as empty cells.
    GridRows read(std::size_t first, std::size_t count) const;
    // The record number of a row (below size()).
    std::int64_t recordNumber(std::size_t row) const { return recordNumbers_[row]; }
    // The row that holds the record, or size() when the list does not hold it.
    std::size_t rowOf(std::int64_t recordNumber) const;

private:
    db::Database* db_ = nullptr;
    std::string rowSelect_; // the columns of one row, by record number
    std::vector<std::int64_t> recordNumbers_;
};

} // namespace veltora::records
