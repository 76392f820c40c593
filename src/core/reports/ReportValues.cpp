/*
 * Turns db::Value measures into numbers and cell texts. addValues sums two values and keeps
 * integers exact. cellText renders one value by its column's ValueKind. totalTexts sums each
 * column over the result rows for the 总计 row. Non-integers are read through numeric as long
 * double, and the divided kinds print a nonzero value in ten-thousands with four decimals or in
 * thousands with three.
 */
#include "reports/ReportValues.h"
#include "reports/ReportEngine.h"

#include <cstdio>
#include <cstdlib>

namespace veltora::reports {

namespace {

long double numeric(const db::Value& v)
{
    // Integers and doubles convert directly. Strings are parsed by strtold, so text with no
    // numeric prefix gives 0, as does NULL.
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return static_cast<long double>(*i);
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* s = std::get_if<std::string>(&v))
        return std::strtold(s->c_str(), nullptr);
    return 0;
}

std::string plainNumber(long double value)
{
    char buf[64];
    // Up to 15 significant digits with trailing zeros dropped, so 2.5 prints as "2.5".
    std::snprintf(buf, sizeof buf, "%.15Lg", value);
    return buf;
}

std::string divided(long double value, ValueKind kind)
{
    // Zero returns before dividing, so it prints as "0" rather than "0.0000". For example, 12345
    // gives "1.2345" as TenThousand and "12.345" as any other divided kind.
    if (value == 0)
        return "0";
    char buf[64];
    if (kind == ValueKind::TenThousand)
        std::snprintf(buf, sizeof buf, "%.4Lf", value / 10000);
    else
        std::snprintf(buf, sizeof buf, "%.3Lf", value / 1000);
    return buf;
}

} // namespace

db::Value addValues(const db::Value& a, const db::Value& b)
{
    // Two NULLs give the integer 0, so a sum is never NULL. A single NULL returns the other
    // operand unchanged.
    if (db::isNull(a))
        return db::isNull(b) ? db::Value(std::int64_t(0)) : b;
    if (db::isNull(b))
        return a;
    const auto* x = std::get_if<std::int64_t>(&a);
    const auto* y = std::get_if<std::int64_t>(&b);
    if (x && y)
        return *x + *y;
    // Any mix that is not two integers is summed in long double and stored as a double.
    return static_cast<double>(numeric(a) + numeric(b));
}

std::string cellText(ValueKind kind, const db::Value& value)
{
    // NULL and the empty string both give an empty cell.
    if (db::isNull(value))
        return {};
    if (const auto* s = std::get_if<std::string>(&value); s && s->empty())
        return {};
    if (kind == ValueKind::Whole) {
        if (const auto* i = std::get_if<std::int64_t>(&value))
            return std::to_string(*i);
        if (const auto* s = std::get_if<std::string>(&value))
            return *s;
        return plainNumber(numeric(value));
    }
    return divided(numeric(value), kind);
}

std::vector<std::string> totalTexts(const ReportDefinition& definition, const std::vector<ReportRow>& rows)
{
    std::vector<std::string> out;
    for (std::size_t c = 0; c < definition.columns.size(); ++c) {
        // Whole numbers add exactly; the divided kinds divide once at the end,
        // which equals adding the divided values.
        std::int64_t whole = 0;
        long double decimal = 0;
        // exact stays true while every non-NULL value is an integer. A single double or string
        // switches a Whole column to plainNumber; for example, 3 and 2.5 give "5.5".
        bool exact = true;
        for (const auto& row : rows) {
            // Heading rows, rows with too few values and NULL values all add nothing.
            if (row.kind == RowKind::Heading || c >= row.values.size())
                continue;
            const auto& v = row.values[c];
            if (const auto* i = std::get_if<std::int64_t>(&v))
                whole += *i;
            else if (!db::isNull(v)) {
                exact = false;
                decimal += numeric(v);
            }
        }
        const long double sum = static_cast<long double>(whole) + decimal;
        const ValueKind kind = definition.columns[c].kind;
        if (kind == ValueKind::Whole)
            out.push_back(exact ? std::to_string(whole) : plainNumber(sum));
        else
            out.push_back(divided(sum, kind));
    }
    return out;
}

} // namespace veltora::reports
