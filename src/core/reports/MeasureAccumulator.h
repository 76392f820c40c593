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

// One selected column of the current source record, read once.
struct RecordCell {
    int type; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL
    std::int64_t integer;
    double real; // also the number a text begins with, as a sum reads it
    std::string_view text;
};

// Reads `count` columns of the row the statement is on, from column `first`.
void readRecordCells(sqlite3_stmt* stmt, int first, std::size_t count, std::vector<RecordCell>& cells);

// Evaluates the measure columns of a definition on source records read one
// by one, as SQL would: conditions follow SQL comparison rules (NULL fails
// every comparison; numbers compare by value and sort below text; text
// compares bytewise), count(column) skips NULLs, and a sum stays whole while
// every value is an integer (NULLs ignored), decimal otherwise.
class MeasureAccumulator {
public:
    // `columns` is the select list of the scan, shared by the tables read in
    // the same pass: the columns this definition needs are added to it.
    MeasureAccumulator(const ReportDefinition& definition, std::vector<std::string>& columns);

    MeasureSums empty() const;
    // Adds one record, given as the cells of the shared select list.
    void add(const std::vector<RecordCell>& cells, MeasureSums& sums) const;
    void add(const MeasureSums& from, MeasureSums& into) const;
    // The values of the measure columns (TotalOf columns left NULL).
    std::vector<db::Value> values(const MeasureSums& sums) const;

private:
    struct CompiledCondition {
        int column; // index into the select list
        Condition::Op op;
        bool numeric;
        std::int64_t number;
        std::string text;
    };
    struct CompiledMeasure {
        MeasureColumn::Aggregate aggregate;
        int column; // index into the select list, -1 for count(*)
        std::vector<CompiledCondition> filter;
    };
    static int columnIndex(std::vector<std::string>& columns, std::string_view name);
    static bool passes(const RecordCell& cell, const CompiledCondition& c);

    std::vector<CompiledMeasure> measures_;
};

} // namespace veltora::reports
