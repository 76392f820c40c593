/*
 * Cuts a filter's list into pages in one walk, and reads a later page again by restarting the walk
 * just after the previous page's last row, bounded by the next page's start.
 */
#include "reports/CodeComparisonPages.h"
#include "reports/CodeComparisonWalk.h"

#include <algorithm>
#include <utility>

namespace veltora::reports {

std::size_t CodeComparisonPages::pageOf(std::size_t row) const
{
    // Starts at rows 0, 100 and 205 put row 150 on page 1; starts[0] is row 0, so the result never
    // goes below 0.
    const auto after = std::upper_bound(starts.begin(), starts.end(), row,
                                        [](std::size_t r, const Start& start) { return r < start.row; });
    return static_cast<std::size_t>(after - starts.begin()) - 1;
}

std::size_t CodeComparisonPages::rowsOf(std::size_t page) const
{
    const std::size_t end = page + 1 < starts.size() ? starts[page + 1].row : rows;
    return end - starts[page].row;
}

CodeComparisonPages paginateCodeComparison(db::Database& db, const CodeComparisonFilter& filter,
                                           std::size_t pageRows, const std::function<void(double)>& progress)
{
    CodeComparisonPages pages;
    pages.filter = filter;
    pages.starts.push_back({});
    std::optional<CodeComparisonKey> end; // the last row of a full page, once it is known
    forEachCodeComparisonRow(
        db, filter,
        [&](const CodeComparisonRow& row) {
            // A start is pushed only when a further row follows, so a list that ends on a full
            // page gets no empty page.
            if (end)
                pages.starts.push_back({pages.rows, std::exchange(end, std::nullopt)});
            if (pages.starts.size() == 1)
                pages.firstPage.push_back(row);
            ++pages.rows;
            // A page may run past pageRows until a row with a complete key, the only kind of key a
            // stretch can start after.
            if (pages.rows - pages.starts.back().row >= pageRows && row.key.complete)
                end = row.key;
            return true;
        },
        {}, progress);
    return pages;
}

std::vector<CodeComparisonRow> readCodeComparisonPage(db::Database& db, const CodeComparisonPages& pages,
                                                      std::size_t page)
{
    if (page == 0)
        return pages.firstPage;
    CodeComparisonStretch stretch{pages.starts[page].after, {}};
    if (page + 1 < pages.starts.size())
        stretch.lastEnterprise = pages.starts[page + 1].after->enterprise;
    const std::size_t wanted = pages.rowsOf(page);
    std::vector<CodeComparisonRow> rows;
    rows.reserve(wanted);
    forEachCodeComparisonRow(db, pages.filter, [&](const CodeComparisonRow& row) {
        rows.push_back(row);
        // Returning false on the wanted-th row stops the walk.
        return rows.size() < wanted;
    }, stretch);
    return rows;
}

} // namespace veltora::reports
