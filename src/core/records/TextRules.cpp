/*
 * Small tests and measures on UTF-8 text: code-point counts by lead bytes, digit and pattern
 * checks with std::regex, and a GBK byte length estimate.
 */
#include "records/TextRules.h"

#include <regex>

namespace veltora::records {

std::size_t characterCount(const std::string& text)
{
    std::size_t n = 0;
    // Counts every byte that is not a continuation byte, so "仓A" counts 2.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

bool isDigitsOnly(const std::string& text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool containsEmailAddress(const std::string& text)
{
    static const std::regex pattern("[a-zA-Z0-9_-]+@[a-zA-Z0-9_-]+\\.[a-zA-Z0-9_-]");
    return std::regex_search(text, pattern);
}

bool isFourDecimals(const std::string& text)
{
    static const std::regex pattern("^[+-]?[0-9]*[.][0-9]{4}$");
    return std::regex_search(text, pattern);
}

std::size_t gbkByteLength(const std::string& text)
{
    std::size_t n = 0;
    // ASCII bytes count one, each lead byte of a multi-byte character two, continuation bytes
    // nothing; "仓A" gives 3.
    for (unsigned char c : text)
        if (c < 0x80)
            n += 1;
        else if ((c & 0xC0) != 0x80)
            n += 2;
    return n;
}

} // namespace veltora::records
