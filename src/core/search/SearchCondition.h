#pragma once
#include "base/Failure.h"
#include "db/Value.h"
#include "search/SearchCatalogue.h"

#include <string>
#include <variant>
#include <vector>

namespace veltora::search {

// The five comparisons of numeric items; text items always look for the
// value as a substring.
enum class Comparison { Equal, Greater, Less, GreaterEqual, LessEqual };
enum class Joiner { And, Or };

const char* comparisonText(Comparison comparison); // "=", ">", "<", ">=", "<="

struct SearchTerm {
    SearchItem item;
    Comparison comparison = Comparison::Equal; // numeric items only
    std::string value;                         // as typed
};

// A condition under construction: comparisons and joiners alternate,
// starting and (when complete) ending with a comparison. Never SQL text.
class SearchCondition {
public:
    // True when the next part must be a comparison (empty, or after a joiner).
    bool expectsTerm() const { return parts_.empty() || std::holds_alternative<Joiner>(parts_.back()); }
    bool empty() const { return parts_.empty(); }
    // Non-empty and ending with a comparison: ready to apply.
    bool complete() const { return !expectsTerm(); }

    // Throws an internal Failure when a comparison or joiner is out of turn.
    void add(SearchTerm term);
    void add(Joiner joiner);

    // The condition as the user reads it, e.g.
    //   qymc like "%粮%"  and cfzcr >= 5000
    std::string text() const;

    const std::vector<std::variant<SearchTerm, Joiner>>& parts() const { return parts_; }

private:
    std::vector<std::variant<SearchTerm, Joiner>> parts_;
};

// A numeric value as typed: digits with at most one decimal point.
bool isNumericValue(const std::string& value);

// The condition as an SQL fragment for a WHERE clause and the values to bind
// to its ? marks in order. Every column is checked against the catalogue
// and the catalogue's survey table; text values match as literal substrings
// (LIKE … ESCAPE '\'); numeric values are bound as numbers.
struct SqlCondition {
    std::string sql;
    std::vector<db::Value> values;
};

// A condition the search cannot take: refused input.
struct ConditionError : Failure {
    explicit ConditionError(const std::string& message) : Failure(FailureKind::Refused, message) {}
};

// Throws ConditionError when the condition is incomplete, names a column
// outside the catalogue or holds a numeric value that is not a number.
SqlCondition toSql(const SearchCondition& condition, const SearchCatalogue& catalogue);

} // namespace veltora::search
