#pragma once
#include "reports/CodeComparison.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::reports {

// The list of a filter cut into pages, for a view that shows a few rows at
// a time and reads them as they come into sight: how many rows the list
// holds and where each page starts, so that any page can be read on its own
// (the rows after the last row of the page before it). Memory follows the
// number of pages, not of rows.
struct CodeComparisonPages {
    struct Start {
        std::size_t row = 0;                    // the page's first row
        std::optional<CodeComparisonKey> after; // the row before it; unset for the first page
    };
    CodeComparisonFilter filter;
    std::size_t rows = 0;
    std::vector<Start> starts;
    std::vector<CodeComparisonRow> firstPage; // read by the same walk

    // The page holding `row` (< rows).
    std::size_t pageOf(std::size_t row) const;
    // The number of rows of a page.
    std::size_t rowsOf(std::size_t page) const;
};

// Walks the whole list once, counting its rows, noting a page start about
// every `pageRows` rows (a page ends only after a row with a complete key)
// and keeping the first page.
CodeComparisonPages paginateCodeComparison(db::Database& db, const CodeComparisonFilter& filter,
                                           std::size_t pageRows, const std::function<void(double)>& progress = {});

// The rows of one page, read anew from the database.
std::vector<CodeComparisonRow> readCodeComparisonPage(db::Database& db, const CodeComparisonPages& pages,
                                                      std::size_t page);

} // namespace veltora::reports
