/*
 * SplitBy cuts the text at each occurrence of the separator and drops empty pieces, except the
 * last piece, which is always added even when empty. "north " therefore gives {"north", ""} and "
 * " gives {""}. An empty separator leaves the text whole.
 */
#include "text/SplitBy.h"

#include <gtest/gtest.h>

using veltora::text::SplitBy;
using Pieces = std::vector<std::string>;

TEST(SplitBy, DropsEmptyPiecesButAlwaysAddsTheLast)
{
    struct Case {
        std::string text, separator;
        Pieces expected;
    };
    const Case cases[] = {
        {"north  south", " ", {"north", "south"}},
        {"north ", " ", {"north", ""}},
        {" north", " ", {"north"}},
        {"north", " ", {"north"}},
        {"", " ", {""}},
        {"   ", " ", {""}},
        {"GPSLatitude 30/1 15/1 3600/100", " ", {"GPSLatitude", "30/1", "15/1", "3600/100"}},
        {"3600/100", "/", {"3600", "100"}},
        {"xabyab", "ab", {"x", "y", ""}},
        {"a b", "", {"a b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitBy(c.text, c.separator), c.expected) << "\"" << c.text << "\" at \"" << c.separator << "\"";
}
