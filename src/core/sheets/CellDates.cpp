/*
 * Converts spreadsheet dates into the stored text form yyyy-MM-dd HH:mm:ss. isDateFormat decides
 * from a cell's number format whether its number is a date. serialDateTime turns such a serial day
 * count into a calendar date and time through civilFromDays. storedDateTime instead checks and
 * normalises a date typed as text. Both write the same zero-padded, fixed-width form.
 */
#include "sheets/CellDates.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace veltora::sheets {

namespace {

// Days since 1970-01-01 → civil date (the proleptic Gregorian calendar).
void civilFromDays(std::int64_t days, int& year, int& month, int& day)
{
    days += 719468;
    // An era is 400 years of 146097 days; for negative days the subtraction makes the division
    // round down rather than toward zero.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Finds the year within the era, allowing for a leap day every 4 years, none every 100 and one
    // again every 400.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March (0) to February (11), so any leap day falls last; each five-month
    // run from March spans 153 days.
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    // January and February belong to the next civil year in this March-based count.
    year = static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0));
}

// Reads 1 to `most` digits at `at`, moving past them.
std::optional<int> digitsAt(std::string_view text, std::size_t& at, std::size_t most)
{
    std::size_t n = 0;
    int value = 0;
    // Stops after `most` digits, so "20231" read with most 4 gives 2023 and leaves at on the "1".
    while (at < text.size() && n < most && std::isdigit(static_cast<unsigned char>(text[at]))) {
        value = value * 10 + (text[at++] - '0');
        ++n;
    }
    return n > 0 ? std::optional<int>(value) : std::nullopt;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must lie in 1–12; storedDateTime checks this before calling.
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

} // namespace

bool isDateFormat(int formatId, std::string_view formatCode)
{
    if ((formatId >= 14 && formatId <= 22) || (formatId >= 27 && formatId <= 36) ||
        (formatId >= 45 && formatId <= 47) || (formatId >= 50 && formatId <= 58))
        return true;
    bool quoted = false;
    for (std::size_t i = 0; i < formatCode.size(); ++i) {
        const char c = formatCode[i];
        if (quoted) {
            // Inside quotes only the closing quote matters; everything else is literal text.
            quoted = c != '"';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i; // the next character is shown as it is (or only spaced)
        } else if (c == '[') {
            const auto close = formatCode.find(']', i);
            if (close == std::string_view::npos)
                return false;
            // [h], [mm], [ss]: elapsed time, a time format too.
            const auto inside = formatCode.substr(i + 1, close - i - 1);
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos)
                return true;
            // A bracket section that is not elapsed time, such as a colour, is skipped to its
            // closing bracket.
            i = close;
        } else if (std::string_view("yYmMdDhHsS").find(c) != std::string_view::npos) {
            // Any unquoted y, m, d, h or s in either case marks a date or time, so "General" and
            // "0.00" do not match.
            return true;
        }
    }
    return false;
}

std::optional<std::string> serialDateTime(double serial, bool date1904)
{
    // Spreadsheets show no date for a negative number; 3,000,000 days lie past 9999.
    if (!std::isfinite(serial) || serial < 0 || serial > 3e6)
        return std::nullopt;
    // Serial 1 becomes 2, which counted from 1899-12-30 lands on 1900-01-01.
    if (!date1904 && serial < 61)
        serial += 1; // the 1900 system counts a 29 February 1900 that never was
    // Rounding the whole value to seconds first lets 0.999999999 roll over to the next day at
    // 00:00:00 instead of ending just short of midnight.
    auto seconds = static_cast<std::int64_t>(std::llround(serial * 86400.0));
    std::int64_t days = seconds / 86400;
    seconds %= 86400;
    if (seconds < 0) {
        seconds += 86400;
        days -= 1;
    }
    days += date1904 ? -24107 : -25569; // 1904-01-01 and 1899-12-30 as days since 1970-01-01
    int year = 0, month = 0, day = 0;
    civilFromDays(days, year, month, day);
    // 3e6 days from 1899 still reach beyond year 9999, so the year is checked again after
    // conversion.
    if (year > 9999)
        return std::nullopt;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}


std::optional<std::string> storedDateTime(std::string_view text)
{
    std::size_t at = 0;
    // The first four characters must all be digits: digitsAt may stop early, so at must equal 4,
    // which refuses "202-1-1".
    auto year = at + 4 <= text.size() ? digitsAt(text, at, 4) : std::nullopt;
    if (!year || at != 4 || at >= text.size() || (text[at] != '-' && text[at] != '/'))
        return std::nullopt;
    // The month must be followed by the same separator, so "2023-5/1" is refused.
    const char separator = text[at++];
    const auto month = digitsAt(text, at, 2);
    if (!month || at >= text.size() || text[at++] != separator)
        return std::nullopt;
    const auto day = digitsAt(text, at, 2);
    // "2023/2/29" fails here because daysInMonth gives 28.
    if (!day || *year < 1 || *month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month))
        return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    if (at < text.size()) {
        // Date and time are parted by exactly one space.
        if (text[at++] != ' ')
            return std::nullopt;
        // -1 stands for a part that is missing or not digits.
        hour = digitsAt(text, at, 2).value_or(-1);
        // A missing colon or missing minutes sets minute to -1 so the range check fails: "2023-1-1
        // 8" is refused.
        minute = at < text.size() && text[at++] == ':' ? digitsAt(text, at, 2).value_or(-1) : -1;
        // Seconds are optional: when the text ends after the minutes, second stays 0, so "8:05"
        // gives 08:05:00.
        if (at < text.size())
            second = text[at++] == ':' ? digitsAt(text, at, 2).value_or(-1) : -1;
        // Anything left over, such as a trailing space after the seconds, is refused.
        if (at != text.size() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
            return std::nullopt;
    }
    char stored[64];
    std::snprintf(stored, sizeof stored, "%04d-%02d-%02d %02d:%02d:%02d", *year, *month, *day, hour, minute, second);
    return stored;
}

} // namespace veltora::sheets
