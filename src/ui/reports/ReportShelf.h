#pragma once
#include "db/ContentStamp.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportEngine.h"
#include "shell/RunContext.h"

#include <map>
#include <vector>

namespace veltora::ui {

// Tables built in the same pass as the one a report window asked for, kept
// for the program's run: the window of one of them shows it at once, as long
// as the scope and the data are those it was built from. Rows of another scope
// or an older state of the data are never shown; keeping rows of a new state
// drops the old ones.
class ReportShelf {
public:
    // The shelf of this run, shared by every report window.
    static ReportShelf& ofThisRun();

    // The rows kept of a table for this scope and state of the data, else null.
    const std::vector<reports::ReportRow>* find(int table, const shell::SummaryScope& scope,
                                               const db::ContentStamp& stamp) const;
    void keep(int table, std::vector<reports::ReportRow> rows, const shell::SummaryScope& scope,
              const db::ContentStamp& stamp);
    // Whether every table is kept for this scope and state of the data.
    bool holdsEvery(const shell::SummaryScope& scope, const db::ContentStamp& stamp) const;

private:
    bool holds(const shell::SummaryScope& scope, const db::ContentStamp& stamp) const;

    shell::SummaryScope scope_;
    db::ContentStamp stamp_;
    std::map<int, std::vector<reports::ReportRow>> rows_;
};

// Whether two scopes name the same level and region.
bool sameScope(const shell::SummaryScope& a, const shell::SummaryScope& b);

// The tables a window of `definition` builds beside its own: the nearest one
// before and the nearest one after it in the menu that read the same source
// table, so one pass over that source serves all of them. A user who goes
// through the menu finds the next table of that source ready.
std::vector<const reports::ReportDefinition*> neighboursOf(const reports::ReportDefinition& definition);

} // namespace veltora::ui
