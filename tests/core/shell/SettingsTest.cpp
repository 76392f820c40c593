/*
 * Tests Settings::load and the RunContext captions. load reads keys from the pic_upload, SYS,
 * record, sys_op and position sections of conf.ini. A missing file gives every default, and a
 * value that does not parse keeps its default and is listed in invalidKeys as "section/key". The
 * caption tests show the window title and the summary-unit text built from a scope.
 */
#include "shell/RunContext.h"
#include "shell/Settings.h"
#include "support/TestFolder.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace veltora::shell;

TEST(Settings, MissingFileGivesTheDefaults)
{
    auto s = Settings::load("/nonexistent/conf.ini");
    EXPECT_EQ(s.imageSizeLimit, 5);
    EXPECT_EQ(s.imageWidth, 1024);
    EXPECT_EQ(s.compressScale, 50);
    EXPECT_EQ(s.imagePixelLimit, 100);
    EXPECT_EQ(s.freshTime, 500);
    EXPECT_EQ(s.freshTime2, 800);
    EXPECT_EQ(s.version, 0);
    EXPECT_EQ(s.recordcount, 3000);
    EXPECT_EQ(s.maxDistanceFromDepot, 5000);
    EXPECT_TRUE(s.invalidKeys.empty());
    EXPECT_FALSE(s.summaryEdition());
}

TEST(Settings, BadValuesTakeTheDefaultAndAreReported)
{
    veltora::test::TempDir dir;
    // Section and key names match regardless of case, since [SYS] and Version set the version.
    // Lines may end in CRLF, and blanks around '=' and around values are ignored. "wide", "12.5"
    // and an empty value are rejected, while " -3 " is accepted as -3.
    std::ofstream(dir.path() / "conf.ini") << "[pic_upload]\nimageSizeLimit = 8\nimageWidth=wide\nimagePixelLimit=40\n"
                                              "[SYS]\r\nVersion=1\r\n[record]\nrecordcount=12.5\n"
                                              "[sys_op]\nfreshTime=\nfreshTime2= -3 \n"
                                              "[position]\nmaxDistanceFromDepot=800\n";
    auto s = Settings::load(dir.path() / "conf.ini");
    EXPECT_EQ(s.imageSizeLimit, 8);
    EXPECT_EQ(s.imageWidth, 1024);
    EXPECT_EQ(s.imagePixelLimit, 40);
    EXPECT_TRUE(s.summaryEdition());
    EXPECT_EQ(s.recordcount, 3000);
    EXPECT_EQ(s.freshTime, 500);
    EXPECT_EQ(s.freshTime2, -3);
    EXPECT_EQ(s.maxDistanceFromDepot, 800);
    // The order is not the order in the file, where record comes before sys_op.
    EXPECT_EQ(s.invalidKeys,
              (std::vector<std::string>{"pic_upload/imageWidth", "sys_op/freshTime", "record/recordcount"}));
}

TEST(Settings, OnlyVersionOneIsTheSummaryEdition)
{
    // Only the value 1 turns on the summary edition. Other positive values, zero and negative
    // values all leave it off.
    for (int v : {0, 2, -1, 10}) {
        Settings s;
        s.version = v;
        EXPECT_FALSE(s.summaryEdition()) << v;
    }
}

TEST(RunContext, CaptionRules)
{
    struct Case {
        SummaryScope scope;
        std::string caption, unit;
    };
    // National and organisation levels show the level alone. Regional levels show the level, a
    // dash and the province, city and county names, each followed by one space except the county.
    // Empty names still leave their space, so 省级 ends in two spaces. In the last case the padded
    // level is kept as given in the window caption but trimmed in the unit caption, and a blank
    // code counts as no region.
    const std::vector<Case> cases = {
        {{"国家汇总", "", "", "", ""}, "Veltora[国家汇总]", "汇总单位：Ostrel"},
        {{"省级汇总", "410000", "河南省", "", ""}, "Veltora[省级汇总-河南省  ]", "汇总单位：河南省  "},
        {{"地级汇总", "410100", "河南省", "郑州市", ""}, "Veltora[地级汇总-河南省 郑州市 ]", "汇总单位：河南省 郑州市 "},
        {{"县级汇总", "410102", "河南省", "郑州市", "中原区"}, "Veltora[县级汇总-河南省 郑州市 中原区]",
         "汇总单位：河南省 郑州市 中原区"},
        {{"新疆生产建设兵团", "", "", "", ""}, "Veltora[新疆生产建设兵团]", "汇总单位：新疆生产建设兵团"},
        {{" 黑龙江省农垦总局 ", "  ", "", "", ""}, "Veltora[ 黑龙江省农垦总局 ]", "汇总单位：黑龙江省农垦总局"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope.hzjb);
        EXPECT_EQ(mainWindowCaption(c.scope), c.caption);
        EXPECT_EQ(summaryUnitCaption(c.scope), c.unit);
    }
}
