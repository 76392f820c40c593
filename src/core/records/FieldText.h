#pragma once
#include "base/Failure.h"
#include "db/Value.h"

#include <cstdint>
#include <string>

namespace veltora::records {

// A stored number as an edit field shows it: whole values without decimals.
std::string numberText(const db::Value& value);

// Thrown by a save when a field holds text that cannot be stored in its
// column (nothing is written); the message names the field for the user.
struct FieldValueError : Failure {
    explicit FieldValueError(const std::string& message) : Failure(FailureKind::Refused, message) {}
};

// The value a save writes for a number field, from the trimmed text;
// `caption` names the field in the FieldValueError thrown for text that is
// not a number. Whole numbers follow text::parseWholeNumber, decimals
// text::parseDecimal.
std::int64_t requiredWhole(const std::string& text, const char* caption);
// As requiredWhole, an empty field being 0.
std::int64_t wholeOrZero(const std::string& text, const char* caption);
// A decimal field, an empty one being 0.
double decimalOrZero(const std::string& text, const char* caption);

} // namespace veltora::records
