#include "text/GbkLength.h"

#include <gtest/gtest.h>

using veltora::text::gbkByteLength;

TEST(GbkLength, CountsChineseAsTwoBytes)
{
    struct Case {
        std::string text;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"abc中", 5},
        {"备注信息长度", 12},
        {"a😀b", 4},         // outside GBK: counted as 2
        {"a\xff" "b", 3},    // not UTF-8: one byte
        {"中\xe4\xb8", 4},   // cut-off sequence at the end: one byte each
    };
    for (const auto& c : cases)
        EXPECT_EQ(gbkByteLength(c.text), c.bytes) << c.text;
}

TEST(GbkLength, LongTextCrossesTheConversionBuffer)
{
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "库a";
    EXPECT_EQ(gbkByteLength(text), 1500u);
}
