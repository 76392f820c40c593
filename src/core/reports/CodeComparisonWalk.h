#pragma once
#include "reports/CodeComparison.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::reports {

// The part of the list a walk covers: the rows after `after` (from the first
// row when unset) as far as the rows of enterprise `lastEnterprise` (to the
// end when unset). `after` must be a complete key.
struct CodeComparisonStretch {
    std::optional<CodeComparisonKey> after;
    std::optional<std::string> lastEnterprise;
};

// Hands the listed rows of `filter` to `visit` in list order, as they are
// found; the row is reused between calls and `visit` returns false to stop.
// The order is that of the records' own codes: enterprise, depot, cargo
// positions before tanks, then warehouse, bay and position codes (tank codes),
// each as SQLite sorts text (NULL first, then bytewise). `progress` learns the
// share of the enterprises passed.
//
// The rows are joined as the records' keys sort, each table read once
// along its key index beside the others, so no row is looked up at random.
void forEachCodeComparisonRow(db::Database& db, const CodeComparisonFilter& filter,
                              const std::function<bool(const CodeComparisonRow&)>& visit,
                              const CodeComparisonStretch& stretch = {},
                              const std::function<void(double)>& progress = {});

// The whole list of a filter at once (small regions and tests).
std::vector<CodeComparisonRow> codeComparisonRows(db::Database& db, const CodeComparisonFilter& filter);

} // namespace veltora::reports
