/*
 * Tests the text validators. Each table row pairs a text with whether the validator must accept
 * it, and checkTable runs one validator over the table.
 */
#include "text/Validators.h"

#include <gtest/gtest.h>

#include <string>

using namespace veltora::text;

namespace {

struct Case {
    std::string text;
    bool expected;
};

// Prints the text in quotes on failure, so leading and trailing blanks and tabs are visible.
void checkTable(bool (*validator)(std::string_view), const std::vector<Case>& cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(validator(c.text), c.expected) << "\"" << c.text << "\"";
}

} // namespace

// The e-mail pattern is searched, not matched: any text containing an address passes.
TEST(Validators, EmailIsSearchedInTheText)
{
    checkTable(IsEmail, {
                            {"a@b.c", true},
                            {"zhang_san-1@example.com", true},
                            {"mail: li@corp.cn (office)", true},
                            {"中文a@b.cn", true},
                            {"x y@z.w", true},
                            {"a@b.-", true},
                            {"a@b", false},
                            {"a@b.", false},
                            {"@b.c", false},
                            {"a@.c", false},
                            {"a.b@c", false},
                            {"", false},
                        });
}

// Anchored patterns: the whole text must be sign, digits, point, exact decimals.
TEST(Validators, FourDecimalsNeedTheWholeText)
{
    // The fraction must be exactly four digits long, while the digits before the point may be
    // absent. At most one sign may appear. Commas, trailing blanks and a second point are refused.
    checkTable(IsFourDecimals, {
                                   {"116.1234", true},
                                   {".1234", true},
                                   {"-1.0000", true},
                                   {"+39.9042", true},
                                   {"116.123", false},
                                   {"116.12345", false},
                                   {"1161234", false},
                                   {"116,1234", false},
                                   {"x116.1234", false},
                                   {"116.1234 ", false},
                                   {"+-1.1234", false},
                                   {"1.2.3456", false},
                                   {"", false},
                               });
}

TEST(Validators, SixDecimalsNeedTheWholeText)
{
    // Five or seven decimals fail, and so does a trailing tab, since the pattern must match the
    // whole text.
    checkTable(IsSixDecimals, {
                                  {"116.123456", true},
                                  {".123456", true},
                                  {"-1.000000", true},
                                  {"116.12345", false},
                                  {"116.1234567", false},
                                  {"116.1234", false},
                                  {"39.904200\t", false},
                                  {"", false},
                              });
}

TEST(Validators, IntegerIsZeroOrHasNoLeadingZero)
{
    // A '+' sign, "-0" and leading zeros are refused. "-" alone has no digits and fails.
    checkTable(IsInteger, {
                              {"0", true},
                              {"7", true},
                              {"120", true},
                              {"-12", true},
                              {"-0", false},
                              {"01", false},
                              {"+5", false},
                              {"1.0", false},
                              {" 1", false},
                              {"-", false},
                              {"12a", false},
                              {"", false},
                          });
}

TEST(Validators, DigitsOnlyAcceptsTheEmptyText)
{
    // The empty text has no non-digits, so it passes. Only ASCII 0 to 9 count as digits, so
    // full-width digits fail.
    checkTable(IsDigitsOnly, {
                                 {"", true},
                                 {"0123", true},
                                 {"12a", false},
                                 {"-1", false},
                                 {"1 2", false},
                                 {"１２", false},
                             });
}
