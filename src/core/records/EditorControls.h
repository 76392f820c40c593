#pragma once
#include <string_view>

// Which control of a record's editor shows a stored column. The editors'
// checks name the control to focus (its objectName); the data checks name the
// column; this table turns one into the other.
namespace veltora::records {

// The control of `table`'s editor that shows `column`, or "" when none does.
std::string_view controlOfColumn(std::string_view table, std::string_view column);

// The column a control of `table`'s editor shows, or "" when it shows none.
std::string_view columnOfControl(std::string_view table, std::string_view control);

} // namespace veltora::records
