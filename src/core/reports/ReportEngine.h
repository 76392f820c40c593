#pragma once
#include "db/Value.h"
#include "reports/ReportDefinition.h"
#include "reports/SummaryLevel.h"

#include <functional>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::reports {

enum class RowKind {
    Region,       // a province, city, county, enterprise or branch
    Organisation, // the organisation row of the two special provinces
    Heading,      // "省直辖县" above the province-administered counties: no values
};

// One result row: the label as the table lists it (county rows of the
// provincial level indented) and the value of every grid column from 1 on.
// Measures are never NULL (an empty sum is 0); the heading row has no values.
struct ReportRow {
    std::string label;
    RowKind kind = RowKind::Region;
    std::vector<db::Value> values;
};

// Builds the rows of a table at a summary level.
//
// Rows and attribution: a record belongs to a row when its enterprise (the
// record itself for enterprise tables, else the tz_qiye row with the same
// qyzzjgdm) passes the row's test.
//   national       provinces by 代码;  sheng = 名称
//   provincial     cities of the province (not the province-administered
//                  pseudo-cities) by 代码; shi = 名称 and xzqhdm is an ordinary
//                  county of the province (rule set A also: xzqhdm in the province);
//                  then the organisation row (special provinces), the heading
//                  rows, the province-administered counties by 代码;
//                  xian = 名称 (rule set A also: xzqhdm in the province)
//   city           ordinary counties of the city; xian = 名称 (A also: xzqhdm in the city)
//   county         distinct (qymc, qyzzjgdm) of the county's enterprises
//                  (A: only those whose yqmc <> "新疆建设兵团"); qyzzjgdm equal
//   organisation   分公司 rows of the organisation; yqmc = the organisation and
//                  fgs = 分公司 (table 5: fgs alone)
// In the provincial summaries of 230000 and 650000 city and county rows leave
// out the organisation's enterprises, which the organisation row gathers.
//
// The engine first finds, with one query per part of the level, the
// enterprises each row reaches; then it reads the source records in one pass
// and adds each record's measures to the rows its enterprise reaches
// (conditional aggregation evaluated as SQL would). `progress` gets 0..1.
std::vector<ReportRow> buildReportRows(db::Database& db, const ReportDefinition& definition,
                                       const SummaryLevel& level,
                                       const std::function<void(double)>& progress = {});

// Builds several tables at once: tables with the same source share one pass
// over it, tables whose rows reach the same enterprises share the queries that
// find them. Returns the rows of each table in the order given.
std::vector<std::vector<ReportRow>> buildReports(db::Database& db,
                                                 const std::vector<const ReportDefinition*>& definitions,
                                                 const SummaryLevel& level,
                                                 const std::function<void(double)>& progress = {});

// The label of the heading row above the province-administered counties.
inline constexpr const char* kHeadingRowLabel = "省直辖县";

} // namespace veltora::reports
