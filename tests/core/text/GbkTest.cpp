#include "text/Gbk.h"

#include <gtest/gtest.h>

using namespace veltora::text;

TEST(GbkConversion, RoundTripsAndRefusesWhatGbkCannotHold)
{
    auto gbk = toGbk("粮库A");
    ASSERT_TRUE(gbk);
    EXPECT_EQ(*gbk, std::string("\xC1\xB8\xBF\xE2" "A"));
    EXPECT_EQ(fromGbk(*gbk), std::optional<std::string>("粮库A"));
    EXPECT_FALSE(toGbk("\xF0\x9F\x98\x80"));
    EXPECT_FALSE(fromGbk("\xC1"));
}
