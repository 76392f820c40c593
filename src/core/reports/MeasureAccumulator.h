#pragma once
#include "db/Value.h"
#include "reports/ReportDefinition.h"

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace veltora::reports {

// The running aggregates of one row of a table.
struct MeasureSums {
    struct Sum {
        std::int64_t whole = 0; // sum of the integer values
        double real = 0;        // sum of every value as a decimal
        bool any = false;       // some value was not NULL
        bool decimal = false;   // some value was not an integer
    };
    std::vector<Sum> sums; // one per measure column (TotalOf columns stay unused)
};

// Evaluates the measure columns of a definition on source records read one
// by one, as SQL would: conditions follow SQL comparison rules (NULL fails
// every comparison; numbers compare by value and sort below text; text
// compares bytewise), count(column) skips NULLs, and a sum stays whole while
// every value is an integer (NULLs ignored), decimal otherwise.
class MeasureAccumulator {
public:
    explicit MeasureAccumulator(const ReportDefinition& definition);

    // The source columns to select, in the order add() reads them.
    const std::vector<std::string>& columns() const { return columns_; }

    MeasureSums empty() const;
    // Adds the record the statement is positioned on; its selected columns
    // start at `first`.
    void add(sqlite3_stmt* stmt, int first, MeasureSums& sums) const;
    void add(const MeasureSums& from, MeasureSums& into) const;
    // The values of the measure columns (TotalOf columns left NULL).
    std::vector<db::Value> values(const MeasureSums& sums) const;

private:
    // One selected column of the current record, read once.
    struct Cell {
        int type;
        std::int64_t integer;
        double real;
        std::string_view text;
    };
    struct CompiledCondition {
        int column; // index into columns_
        Condition::Op op;
        bool numeric;
        std::int64_t number;
        std::string text;
    };
    struct CompiledMeasure {
        MeasureColumn::Aggregate aggregate;
        int column; // index into columns_, -1 for count(*)
        std::vector<CompiledCondition> filter;
    };
    int columnIndex(std::string_view name);
    static bool passes(const Cell& cell, const CompiledCondition& c);

    std::vector<std::string> columns_;
    std::vector<CompiledMeasure> measures_;
    mutable std::vector<Cell> cells_;
};

} // namespace veltora::reports
