/*
 * Tests the number parsers and the two trimming functions. Each Case pairs a text with the
 * expected optional result, where nullopt means the text must be rejected. checkTable runs one
 * parser over a table and prints the failing text in quotes, so leading and trailing blanks show
 * up in the failure message.
 */
#include "text/Numbers.h"
#include "text/Trim.h"

#include <gtest/gtest.h>

#include <string>

using namespace veltora::text;

namespace {

// expected holds the parsed value, or nullopt when the parser must refuse the text.
template <typename T> struct Case {
    std::string text;
    std::optional<T> expected;
};

// Takes a plain function pointer, so each call names the parser and the value type explicitly.
template <typename T>
void checkTable(std::optional<T> (*parse)(std::string_view), const std::vector<Case<T>>& cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.text), c.expected) << "\"" << c.text << "\"";
}

} // namespace

TEST(Numbers, WholeNumberTakesASignAndLeadingZeros)
{
    // One optional '+' or '-' is allowed, and leading zeros are accepted. INT64_MAX parses, and
    // one more overflows to nullopt. Blanks, a decimal point, an exponent and full-width digits
    // are all refused.
    checkTable<std::int64_t>(parseWholeNumber, {
                                                   {"0", 0},
                                                   {"007", 7},
                                                   {"+5", 5},
                                                   {"-12", -12},
                                                   {"-0", 0},
                                                   {"9223372036854775807", INT64_MAX},
                                                   {"9223372036854775808", std::nullopt},
                                                   {"", std::nullopt},
                                                   {"+", std::nullopt},
                                                   {"+-5", std::nullopt},
                                                   {" 5", std::nullopt},
                                                   {"5 ", std::nullopt},
                                                   {"1.0", std::nullopt},
                                                   {"1e3", std::nullopt},
                                                   {"１２", std::nullopt}, // full-width digits
                                               });
}

TEST(Numbers, WholeNumberNoLeadingZerosIsTheIntegerSpelling)
{
    // Only the usual integer spelling is accepted: no '+', no leading zero, and no "-0". A value
    // beyond the 64-bit range gives nullopt rather than a clamped number.
    checkTable<std::int64_t>(parseWholeNumberNoLeadingZeros, {
                                                                 {"0", 0},
                                                                 {"120", 120},
                                                                 {"-3", -3},
                                                                 {"007", std::nullopt},
                                                                 {"-0", std::nullopt},
                                                                 {"+7", std::nullopt},
                                                                 {"", std::nullopt},
                                                                 {"99999999999999999999", std::nullopt},
                                                             });
}

TEST(Numbers, DecimalTakesOnePointAndNoExponent)
{
    // A point may stand with digits on one side only, as in "12." or ".5", but a bare point or
    // sign fails. Exponents, "inf", hex and blanks are refused. "+116.390000" reads as 116.39.
    checkTable<double>(parseDecimal, {
                                         {"12", 12.0},
                                         {"12.", 12.0},
                                         {".5", 0.5},
                                         {"-3.25", -3.25},
                                         {"+116.390000", 116.39},
                                         {".", std::nullopt},
                                         {"-", std::nullopt},
                                         {"1.2.3", std::nullopt},
                                         {"1e5", std::nullopt},
                                         {"inf", std::nullopt},
                                         {"0x1A", std::nullopt},
                                         {" 1", std::nullopt},
                                         {"", std::nullopt},
                                     });
}

TEST(Trim, RemovesBlanksAndControlCharactersAtBothEndsOnly)
{
    // The control bytes 0x01 and 0x1f are trimmed along with the blanks, while the space between a
    // and b stays.
    EXPECT_EQ(trimmed(" \t\r\n a b \x01\x1f "), "a b");
    EXPECT_EQ(trimmed(""), "");
    EXPECT_EQ(trimmed(" \t "), "");
    // An ideographic space is text, not a blank.
    EXPECT_EQ(trimmed("\u3000库\u3000"), "\u3000库\u3000");
}

TEST(Trim, WhiteSpaceTrimmingDropsEveryUnicodeSpaceAtTheEndsOnly)
{
    // trimmedWhiteSpace drops Unicode spaces at both ends, including U+00A0, U+3000, U+2002,
    // U+202F, U+205F, U+2028, U+0085 and U+1680, while inner ones stay. In the last case the
    // trailing stray 0x80 byte is not white space, so trimming stops there and the U+3000 before
    // it stays too.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\u3000王五\u3000", "王五"},
        {" \t\u00A0\u3000\u2002王\u3000五\u202F\u205F\u2028\n", "王\u3000五"},
        {"\u3000\u3000", ""},
        {"", ""},
        {"\u0085admin\u1680", "admin"},
        // Not white space: a zero-width space, a byte-order mark, a lone continuation byte, a cut-off sequence.
        {"\u200B王\uFEFF", "\u200B王\uFEFF"},
        {"\x80王\xE3\x80", "\x80王\xE3\x80"},
        {"王\xE3\x80\x80\x80", "王\xE3\x80\x80\x80"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(trimmedWhiteSpace(input), expected) << input;
}
