#pragma once
#include "db/Value.h"
#include "reports/ReportDefinition.h"

#include <string>
#include <vector>

namespace veltora::reports {

struct ReportRow;

// a + b, NULL counting as 0: whole numbers stay whole, anything else adds as decimals.
db::Value addValues(const db::Value& a, const db::Value& b);

// The cell text of a measure in a data row: whole values as read; ten-thousand
// and thousand values "0" when zero, else divided with four or three decimals;
// an empty value stays empty.
std::string cellText(ValueKind kind, const db::Value& value);

// The 总计 row's texts for columns 1, 2, …: the sum over every row but the
// heading row, shown by value kind ("0" when a divided sum is zero).
std::vector<std::string> totalTexts(const ReportDefinition& definition, const std::vector<ReportRow>& rows);

} // namespace veltora::reports
