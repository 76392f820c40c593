/*
 * Keeps built report rows for one scope and one content stamp at a time on a shelf shared by the
 * whole run, and picks the tables that read the same source as a given one. keep empties the shelf
 * whenever the scope or stamp differs, so find and holdsEvery only ever answer for the latest
 * pair. neighboursOf walks the definitions list in menu order.
 */
#include "ui/reports/ReportShelf.h"

#include <tuple>

namespace veltora::ui {

bool sameScope(const shell::SummaryScope& a, const shell::SummaryScope& b)
{
    // Compares the level and the region fields one by one; any other member of SummaryScope plays
    // no part.
    return std::tie(a.hzjb, a.hzxzqh, a.sheng, a.shi, a.xian) == std::tie(b.hzjb, b.hzxzqh, b.sheng, b.shi, b.xian);
}

ReportShelf& ReportShelf::ofThisRun()
{
    static ReportShelf shelf;
    return shelf;
}

bool ReportShelf::holds(const shell::SummaryScope& scope, const db::ContentStamp& stamp) const
{
    return stamp_ == stamp && sameScope(scope_, scope);
}

bool ReportShelf::holdsEvery(const shell::SummaryScope& scope, const db::ContentStamp& stamp) const
{
    // This becomes true once as many tables are kept as there are definitions.
    return holds(scope, stamp) && rows_.size() == reports::reportDefinitions().size();
}

const std::vector<reports::ReportRow>* ReportShelf::find(int table, const shell::SummaryScope& scope,
                                                         const db::ContentStamp& stamp) const
{
    if (!holds(scope, stamp))
        return nullptr;
    const auto found = rows_.find(table);
    return found == rows_.end() ? nullptr : &found->second;
}

void ReportShelf::keep(int table, std::vector<reports::ReportRow> rows, const shell::SummaryScope& scope,
                       const db::ContentStamp& stamp)
{
    // A different scope or stamp drops every kept table before the new one is stored, so rows of
    // two states never sit together.
    if (!holds(scope, stamp)) {
        rows_.clear();
        scope_ = scope;
        stamp_ = stamp;
    }
    rows_[table] = std::move(rows);
}

std::vector<const reports::ReportDefinition*> neighboursOf(const reports::ReportDefinition& definition)
{
    const auto& all = reports::reportDefinitions();
    std::vector<const reports::ReportDefinition*> neighbours;
    const auto sameSource = [&](const reports::ReportDefinition& d) { return d.source == definition.source; };
    // Table n is taken to sit at index n-1, so the backward walk starts just before it and the
    // forward walk just after it. Each walk stops at the first table with the same source, which
    // gives at most two neighbours.
    for (auto it = all.begin() + (definition.table - 1); it != all.begin();)
        if (sameSource(*--it)) {
            neighbours.push_back(&*it);
            break;
        }
    for (auto it = all.begin() + definition.table; it != all.end(); ++it)
        if (sameSource(*it)) {
            neighbours.push_back(&*it);
            break;
        }
    return neighbours;
}

} // namespace veltora::ui
