#include "text/Gbk.h"

#include <gtest/gtest.h>

using namespace veltora::text;

TEST(GbkByteLength, CountsChineseAsTwoBytes)
{
    struct Case {
        const char* text;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"abc中", 5},
        {"备注信息长度", 12},
        {"库区A1", 6},
        {"（全角）", 8},
        // Outside GBK: an emoji and a stray byte still count two, never less.
        {"a\xF0\x9F\x98\x80" "b", 4},
        {"a\xFF" "b", 4},
        // A truncated sequence at the end.
        {"中\xE4\xB8", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gbkByteLength(c.text), c.bytes) << c.text;
}

// Minimum lengths count only what GBK holds: the rest can never make a text long enough.
TEST(GbkHeldByteLength, CountsNothingForCharactersOutsideGbk)
{
    struct Case {
        const char* text;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"", 0},
        {"abc中", 5},
        {"备注\xF0\x9F\x98\x80", 4},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 0},
        {"a\xFF" "b", 2},
        {"中\xE4\xB8", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gbkHeldByteLength(c.text), c.bytes) << c.text;
}

TEST(GbkConversion, RoundTripsAndRefusesWhatGbkCannotHold)
{
    auto gbk = toGbk("粮库A");
    ASSERT_TRUE(gbk);
    EXPECT_EQ(*gbk, std::string("\xC1\xB8\xBF\xE2" "A"));
    EXPECT_EQ(fromGbk(*gbk), std::optional<std::string>("粮库A"));
    EXPECT_FALSE(toGbk("\xF0\x9F\x98\x80"));
    EXPECT_FALSE(fromGbk("\xC1"));
}

TEST(GbkByteLength, LongTextIsCountedWhole)
{
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "库a";
    EXPECT_EQ(gbkByteLength(text), 1500u);
}
