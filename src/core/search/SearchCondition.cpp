/*
 * Holds a search condition as an alternating list of terms and joiners and renders it two ways.
 * text() gives readable text for the user, while toSql gives a WHERE fragment whose columns are
 * checked against the catalogue and the survey table and whose values are bound to ? markers.
 * Terms and joiners must be added in turn, and toSql refuses an incomplete condition.
 */
#include "search/SearchCondition.h"
#include "base/Failure.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/SqlText.h"

#include <cstdlib>

namespace veltora::search {

const char* comparisonText(Comparison comparison)
{
    switch (comparison) {
    case Comparison::Equal:
        return "=";
    case Comparison::Greater:
        return ">";
    case Comparison::Less:
        return "<";
    case Comparison::GreaterEqual:
        return ">=";
    case Comparison::LessEqual:
        return "<=";
    }
    // Reached only for a value outside the enum; falls back to equality.
    return "=";
}

void SearchCondition::add(SearchTerm term)
{
    // A term is accepted only when the list is empty or ends in a joiner, which keeps terms and
    // joiners alternating.
    if (!expectsTerm())
        throw internalFailure("a joiner must come before the next comparison");
    parts_.emplace_back(std::move(term));
}

void SearchCondition::add(Joiner joiner)
{
    if (expectsTerm())
        throw internalFailure("a joiner must follow a comparison");
    parts_.emplace_back(joiner);
}

std::string SearchCondition::text() const
{
    std::string out;
    for (const auto& part : parts_) {
        if (const auto* joiner = std::get_if<Joiner>(&part)) {
            // Each term already ends in a space, so a term and the joiner after it are parted by
            // two spaces, as in the header's example.
            out += *joiner == Joiner::And ? " and " : " or ";
            continue;
        }
        const auto& term = std::get<SearchTerm>(part);
        out.append(term.item.column);
        // This text is only for reading; toSql builds the executed form separately from the same
        // parts.
        if (term.item.numeric())
            out.append(" ").append(comparisonText(term.comparison)).append(" ").append(term.value).append(" ");
        else
            out.append(" like \"%").append(term.value).append("%\" ");
    }
    return out;
}

bool isNumericValue(const std::string& value)
{
    // "12.5", ".5" and "5." pass; "." and "" fail for lack of a digit; a second point, a sign or a
    // space returns false at once.
    bool digit = false, point = false;
    for (char c : value) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

SqlCondition toSql(const SearchCondition& condition, const SearchCatalogue& catalogue)
{
    if (!condition.complete())
        throw ConditionError("the condition is not complete");
    // The term's own SearchItem copy is not used for the column check; the catalogue and this
    // survey table decide.
    const auto& survey = db::surveyTable(catalogue.table);
    SqlCondition out{std::string(1, '('), {}};
    for (const auto& part : condition.parts()) {
        if (const auto* joiner = std::get_if<Joiner>(&part)) {
            out.sql += *joiner == Joiner::And ? " AND " : " OR ";
            continue;
        }
        const auto& term = std::get<SearchTerm>(part);
        // The column is looked up again in the catalogue, and its kind is taken from there rather
        // than from term.item.
        const SearchItem* item = catalogue.find(term.item.column);
        if (!item || !survey.column(item->column))
            throw ConditionError("not a searchable column: " + term.item.column);
        // The column name is quoted as an identifier, while values reach the SQL only through ?
        // markers.
        const std::string column = db::quoteIdentifier(item->column);
        if (item->numeric()) {
            if (!isNumericValue(term.value))
                throw ConditionError("not a number: " + term.value);
            out.sql += column + " " + comparisonText(term.comparison) + " ?";
            // strtod parses text isNumericValue has already accepted, so "5000" binds 5000.0.
            out.values.emplace_back(std::strtod(term.value.c_str(), nullptr));
        } else {
            out.sql += column + " LIKE ? ESCAPE '\\'";
            out.values.emplace_back(db::containsPattern(term.value));
        }
    }
    // The fragment is wrapped in parentheses so an OR inside it cannot mix with conditions the
    // caller joins around it.
    out.sql += ")";
    return out;
}

} // namespace veltora::search
