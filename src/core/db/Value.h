#pragma once
#include <cstdint>
#include <string>
#include <variant>

namespace veltora::db {

// One cell value as SQLite stores it: NULL, whole number, decimal or text.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// A value as text, for keys, messages and printed cells: "" for NULL,
// decimals as printf's "%.15g" (a whole number stored as REAL prints as "24").
std::string valueText(const Value& value);

} // namespace veltora::db
