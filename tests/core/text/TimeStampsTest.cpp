/*
 * The fields are given as they are in std::tm: tm_year counts from 1900 and tm_mon 2 is March.
 * longStamp appends the seconds a second time, giving the extra "09".
 */
#include "text/TimeStamps.h"

#include <gtest/gtest.h>

using namespace veltora::text;

TEST(TimeStamps, ShortHasFourteenDigitsAndLongRepeatsTheSeconds)
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    EXPECT_EQ(shortStamp(t), "20260305070809");
    EXPECT_EQ(longStamp(t), "2026030507080909");
}
