#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace veltora::reports {

// The records a table counts or sums. Every record other than an enterprise
// reaches its enterprise (tz_qiye) through an equal qyzzjgdm.
enum class Source { Enterprises, Depots, Warehouses, Tanks };

// Which attribution rules place records into rows (see ReportEngine.h).
enum class RuleSet { A, B };

// Where the organisation row of the two special provinces takes its label:
// table 分公司 or table 汇总级别.
enum class LabelSource { Branches, SummaryLevels };

// How a measure is shown and totalled: as read, in ten-thousands with four
// decimals (tonnes → 万吨) or in thousands with three (metres → km).
enum class ValueKind { Whole, TenThousand, Thousand };

// One comparison on a column of the source record. Comparisons follow SQL:
// a NULL column fails every one of them.
struct Condition {
    enum class Op { Equal, Greater, GreaterOrEqual, Less, LessOrEqual };
    std::string_view column;
    Op op;
    std::variant<std::int64_t, std::string_view> value;
};

// One grid column from 1 on: an aggregate over the source records attributed
// to the row that pass every condition of `filter`, or the sum of other
// columns of the same row.
struct MeasureColumn {
    enum class Aggregate {
        CountNonNull, // count(column): records whose column is not NULL
        CountAll,     // count(*)
        Sum,          // sum(column), 0 when no record qualifies
        TotalOf,      // the sum of the grid columns in `parts`
    };
    Aggregate aggregate;
    std::string_view column; // for CountNonNull and Sum
    std::vector<Condition> filter;
    ValueKind kind = ValueKind::Whole;
    std::vector<int> parts; // for TotalOf: grid column numbers
};

// A heading cell of the grid (rows 3 and 4), with the rectangle it covers.
struct HeadingCell {
    int row;
    int column;
    std::string_view text;
    int rowSpan = 1;
    int columnSpan = 1;
};

struct ReportDefinition {
    int table;                 // 1–27, the menu numbering: "表 1" … "表 27"
    int windowClass;           // n of THzForm6_n; not the table number
    std::string_view caption;  // window caption
    std::string_view title;    // reportTitle the menu sets
    std::string_view menuItem; // menu item name (N111 …)
    std::string_view menuCaption;
    Source source;
    RuleSet rules;
    LabelSource labelSource;
    int fixedRows;                       // 5: headings in rows 3–4; 4: row 3 alone
    std::vector<HeadingCell> headings;   // column 0 ("地区") included
    std::string_view unitText;           // right part of row 2
    int unitColumn;                      // first grid column of the unit text
    std::vector<MeasureColumn> columns;  // grid columns 1, 2, …
    std::vector<int> widths;             // pixel width of grid columns 1, 2, …
    bool widthsAfterFill = false;        // widths are set after the body is filled
    bool row4Tall = false;               // grid row 4 gets height 50
    std::vector<std::string_view> sheetFormats; // number format per grid column from 0; "" none
    int sheetFontSize;
    // The organisations are columns of the table (table 5): no organisation
    // row in the special provinces, and at the organisation levels rows are
    // attributed by branch alone.
    bool organisationsAsColumns = false;

    int columnCount() const { return int(columns.size()) + 1; }
    std::string windowClassName() const { return "THzForm6_" + std::to_string(windowClass); }
};

// The 27 tables in menu order (index 0 is table 1).
const std::vector<ReportDefinition>& reportDefinitions();
// Table 1–27; an internal Failure for any other number.
const ReportDefinition& reportDefinition(int table);

} // namespace veltora::reports
