/*
 * Compiles a report definition's measure columns into column indexes and typed constants, then
 * folds source records into running sums per measure that mirror SQL aggregates. The constructor
 * registers every column it needs in the shared select list, and readRecordCells fills the cells
 * for that list from the current statement row. add folds one record into a MeasureSums made by
 * empty(), the second add merges two such sums, and values turns them into the final column
 * values.
 */
#include "reports/MeasureAccumulator.h"

#include <sqlite3.h>


namespace veltora::reports {

MeasureAccumulator::MeasureAccumulator(const ReportDefinition& d, std::vector<std::string>& columns)
{
    for (const auto& m : d.columns) {
        CompiledMeasure compiled{m.aggregate, -1, {}};
        // Only count(column) and sum read a column of their own; count(*) and TotalOf keep -1.
        if (m.aggregate == MeasureColumn::Aggregate::CountNonNull || m.aggregate == MeasureColumn::Aggregate::Sum)
            compiled.column = columnIndex(columns, m.column);
        for (const auto& c : m.filter) {
            CompiledCondition cc{columnIndex(columns, c.column), c.op, false, 0, {}};
            if (const auto* n = std::get_if<std::int64_t>(&c.value)) {
                cc.numeric = true;
                cc.number = *n;
            } else {
                // The text is copied, so the compiled condition owns its constant.
                cc.text = std::string(std::get<std::string_view>(c.value));
            }
            compiled.filter.push_back(std::move(cc));
        }
        measures_.push_back(std::move(compiled));
    }
}

int MeasureAccumulator::columnIndex(std::vector<std::string>& columns, std::string_view name)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == name)
            return int(i);
    // An unknown name is appended, so a column needed by several measures or definitions is
    // selected once: with columns {a}, name b is added and 1 is returned.
    columns.emplace_back(name);
    return int(columns.size()) - 1;
}

MeasureSums MeasureAccumulator::empty() const
{
    MeasureSums s;
    s.sums.resize(measures_.size());
    return s;
}

bool MeasureAccumulator::passes(const RecordCell& cell, const CompiledCondition& c)
{
    if (cell.type == SQLITE_NULL)
        return false;
    // Three-way comparison of the stored value with the constant, in SQL's
    // order of storage classes: numbers < text < blobs.
    int order = 0;
    if (c.numeric) {
        if (cell.type == SQLITE_INTEGER) {
            order = cell.integer < c.number ? -1 : cell.integer > c.number ? 1 : 0;
        } else if (cell.type == SQLITE_FLOAT) {
            const double k = double(c.number);
            order = cell.real < k ? -1 : cell.real > k ? 1 : 0;
        } else {
            // Text and blobs sort above any number.
            order = 1;
        }
    } else {
        if (cell.type == SQLITE_INTEGER || cell.type == SQLITE_FLOAT) {
            // Numbers sort below a text constant, so a number passes Less but never Equal.
            order = -1;
        } else if (cell.type == SQLITE_TEXT) {
            const int cmp = cell.text.compare(c.text);
            order = cmp < 0 ? -1 : cmp > 0 ? 1 : 0;
        } else {
            order = 1;
        }
    }
    switch (c.op) {
    case Condition::Op::Equal:
        return order == 0;
    case Condition::Op::Greater:
        return order > 0;
    case Condition::Op::GreaterOrEqual:
        return order >= 0;
    case Condition::Op::Less:
        return order < 0;
    case Condition::Op::LessOrEqual:
        return order <= 0;
    }
    // An operator outside the switch passes nothing.
    return false;
}

void readRecordCells(sqlite3_stmt* stmt, int first, std::size_t count, std::vector<RecordCell>& cells)
{
    cells.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        RecordCell& cell = cells[i];
        const int column = first + int(i);
        cell.type = sqlite3_column_type(stmt, column);
        switch (cell.type) {
        case SQLITE_INTEGER:
            cell.integer = sqlite3_column_int64(stmt, column);
            break;
        case SQLITE_FLOAT:
            cell.real = sqlite3_column_double(stmt, column);
            break;
        case SQLITE_TEXT:
            // The double is the number the text begins with, which a sum adds; the text pointer is
            // taken after it and stays valid only until the statement steps.
            cell.real = sqlite3_column_double(stmt, column);
            cell.text = {reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                         std::size_t(sqlite3_column_bytes(stmt, column))};
            break;
        default:
            // A blob adds 0 to a sum but makes the sum decimal.
            cell.real = 0;
            break;
        }
    }
}

void MeasureAccumulator::add(const std::vector<RecordCell>& cells, MeasureSums& sums) const
{
    for (std::size_t i = 0; i < measures_.size(); ++i) {
        const auto& m = measures_[i];
        if (m.aggregate == MeasureColumn::Aggregate::TotalOf)
            continue;
        bool pass = true;
        // The conditions are joined by AND; the first one that fails ends the check.
        for (const auto& c : m.filter)
            if (!(pass = passes(cells[std::size_t(c.column)], c)))
                break;
        if (!pass)
            continue;
        auto& s = sums.sums[i];
        if (m.aggregate == MeasureColumn::Aggregate::CountAll) {
            ++s.whole;
            continue;
        }
        const RecordCell& cell = cells[std::size_t(m.column)];
        // NULL is skipped by count(column) and sum alike.
        if (cell.type == SQLITE_NULL)
            continue;
        if (m.aggregate == MeasureColumn::Aggregate::CountNonNull) {
            ++s.whole;
            continue;
        }
        s.any = true;
        if (cell.type == SQLITE_INTEGER) {
            s.whole += cell.integer;
            s.real += double(cell.integer);
        } else {
            s.decimal = true;
            s.real += cell.real;
        }
    }
}

void MeasureAccumulator::add(const MeasureSums& from, MeasureSums& into) const
{
    // into needs at least as many entries as from; sums made by the same accumulator's empty()
    // match.
    for (std::size_t i = 0; i < from.sums.size(); ++i) {
        const auto& f = from.sums[i];
        auto& t = into.sums[i];
        t.whole += f.whole;
        t.real += f.real;
        t.any = t.any || f.any;
        t.decimal = t.decimal || f.decimal;
    }
}

std::vector<db::Value> MeasureAccumulator::values(const MeasureSums& sums) const
{
    std::vector<db::Value> out(measures_.size());
    for (std::size_t i = 0; i < measures_.size(); ++i) {
        const auto& s = sums.sums[i];
        switch (measures_[i].aggregate) {
        case MeasureColumn::Aggregate::CountAll:
        case MeasureColumn::Aggregate::CountNonNull:
            out[i] = s.whole;
            break;
        // Values 2 and 3 stay whole and give 5.
        case MeasureColumn::Aggregate::Sum:
            // An empty sum is 0.
            if (!s.any)
                out[i] = std::int64_t(0);
            else if (s.decimal)
                out[i] = s.real;
            else
                out[i] = s.whole;
            break;
        case MeasureColumn::Aggregate::TotalOf:
            break;
        }
    }
    return out;
}

} // namespace veltora::reports
