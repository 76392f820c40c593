#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace veltora::sheets {

// Whether a number format shows its number as a date or time: the built-in
// formats of dates and times (14–22, 27–36, 45–47, 50–58, the last two
// groups those of Chinese locales), or a format code that uses y, m, d, h
// or s outside quoted text, escapes and [..] sections such as colours.
bool isDateFormat(int formatId, std::string_view formatCode);

// A date cell's number as stored text "yyyy-MM-dd HH:mm:ss", rounded to the
// second: days since 1899-12-30 (serials before 61 count from 1899-12-31,
// past the leap day 1900 never had), or since 1904-01-01 in a workbook of
// the 1904 date system. Nothing for a negative number or one past 9999-12-31.
std::optional<std::string> serialDateTime(double serial, bool date1904);

// A date typed as text, in the stored form "yyyy-MM-dd HH:mm:ss": the date
// as year-month-day with "-" or "/" (months and days of one or two digits),
// optionally followed by a time H:mm or H:mm:ss (midnight when left out).
// Nothing for any other text or a day the calendar lacks.
std::optional<std::string> storedDateTime(std::string_view text);

} // namespace veltora::sheets
