#pragma once
#include "db/Value.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace veltora::records {

// The text with leading and trailing blanks and control characters removed.
std::string trimmed(std::string_view text);

// A whole number typed into a field (blanks around allowed); nullopt when the
// text is not one.
std::optional<std::int64_t> wholeNumber(std::string_view text);
// A decimal typed into a field: digits with at most one point ("12.", ".5").
std::optional<double> decimalNumber(std::string_view text);

// A stored number as an edit field shows it: whole values without decimals.
std::string numberText(const db::Value& value);

// Thrown by a save when a field holds text that cannot be stored in its
// column; the message names the field for the user.
struct FieldValueError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The value a save writes for a number field; `caption` names the field in
// the FieldValueError thrown for text that is not a number.
std::int64_t requiredWhole(const std::string& text, const char* caption);
// As requiredWhole, an empty field being 0.
std::int64_t wholeOrZero(const std::string& text, const char* caption);
// A decimal field, an empty one being 0.
double decimalOrZero(const std::string& text, const char* caption);

} // namespace veltora::records
