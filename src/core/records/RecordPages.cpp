/*
 * Reads a list's rows by rowid, one page at a time. The object keeps the rowids in list order and
 * the text of a one-row select. read prepares that select once and steps it for each rowid, and
 * rowOf finds the position of a rowid.
 */
#include "records/RecordPages.h"
#include "db/Database.h"
#include "records/FieldText.h"

#include <algorithm>

namespace veltora::records {

RecordPages::RecordPages(db::Database& db, std::string rowSelect, std::vector<std::int64_t> recordNumbers)
    : db_(&db), rowSelect_(std::move(rowSelect)), recordNumbers_(std::move(recordNumbers))
{
}

GridRows RecordPages::read(std::size_t first, std::size_t count) const
{
    GridRows out;
    if (first >= recordNumbers_.size())
        return out;
    // The end is clamped to the list's size, e.g. with size 120, first 100 and count 50, end is
    // 120.
    const std::size_t end = first + std::min(count, recordNumbers_.size() - first);
    auto stmt = db_->prepare(rowSelect_);
    out.rows.reserve(end - first);
    for (std::size_t i = first; i < end; ++i) {
        // reset lets one prepared statement be bound again for each rowid.
        stmt.reset();
        stmt.bind(1, recordNumbers_[i]);
        std::vector<std::string> row(std::size_t(stmt.columnCount()));
        if (stmt.step())
            for (int c = 0; c < stmt.columnCount(); ++c)
                row[std::size_t(c)] = numberText(stmt.value(c));
        out.rows.push_back(std::move(row));
    }
    return out;
}

std::size_t RecordPages::rowOf(std::int64_t recordNumber) const
{
    return static_cast<std::size_t>(std::find(recordNumbers_.begin(), recordNumbers_.end(), recordNumber) -
                                    recordNumbers_.begin());
}

} // namespace veltora::records
