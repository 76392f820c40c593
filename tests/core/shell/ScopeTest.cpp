/*
 * Tests the summary scope. It holds a level (hzjb), a region code (hzxzqh) and the province, city
 * and county names. Scopes are saved to and read back from the userinfo table, built from a level
 * plus chosen regions, parsed from command-line text against the region data in the database, and
 * described as text for people.
 */
#include "model/Regions.h"
#include "shell/Scope.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace veltora;
using namespace veltora::shell;

namespace {

// Compares all five fields: level, region code, and the province, city and county names.
bool sameScope(const SummaryScope& a, const SummaryScope& b)
{
    return a.hzjb == b.hzjb && a.hzxzqh == b.hzxzqh && a.sheng == b.sheng && a.shi == b.shi && a.xian == b.xian;
}

} // namespace

TEST(Scope, SavedIntoTheFirstRowAndReadBack)
{
    test::TestFolder folder;
    auto& db = folder.db();
    // A fresh database gives an empty scope, with all five fields empty.
    EXPECT_TRUE(sameScope(loadScope(db), {}));
    const SummaryScope city{"地级汇总", "130100", "河北省", "石家庄市", ""};
    saveScope(db, city);
    EXPECT_TRUE(sameScope(loadScope(db), city));
    const SummaryScope national{"国家汇总", "", "", "", ""};
    saveScope(db, national);
    EXPECT_TRUE(sameScope(loadScope(db), national));
    // Saving twice still leaves one row, because each save rewrites the first row instead of
    // adding another.
    auto rows = db.prepare("SELECT COUNT(*) FROM userinfo");
    rows.step();
    EXPECT_EQ(rows.integer(0), 1);
    EXPECT_EQ(summaryLevels(db), (std::vector<std::string>{"国家汇总", "省级汇总", "地级汇总", "县级汇总",
                                                            "新疆生产建设兵团", "黑龙江省农垦总局"}));
}

TEST(Scope, ChoiceNeedsEveryRegionOfItsLevel)
{
    // A level needs every region down to its own depth. 省级 needs a province, 地级 also needs a city,
    // and 县级 also needs a county. National and organisation levels take no region and drop any
    // region that is given.
    const model::Region province{"130000", "河北省"}, city{"130100", "石家庄市"}, county{"130102", "长安区"};
    const std::nullopt_t none = std::nullopt;
    EXPECT_FALSE(scopeFromChoice("", province, city, county));
    EXPECT_FALSE(scopeFromChoice("省级汇总", none, none, none));
    EXPECT_FALSE(scopeFromChoice("地级汇总", province, none, none));
    EXPECT_FALSE(scopeFromChoice("县级汇总", province, city, none));
    EXPECT_TRUE(sameScope(*scopeFromChoice("国家汇总", province, none, none), {"国家汇总", "", "", "", ""}));
    EXPECT_TRUE(sameScope(*scopeFromChoice("新疆生产建设兵团", none, none, none), {"新疆生产建设兵团", "", "", "", ""}));
    // Regions deeper than the level are dropped. Here the city given with 省级 is not stored, and
    // the code comes from the deepest region the level uses.
    EXPECT_TRUE(sameScope(*scopeFromChoice("省级汇总", province, city, none), {"省级汇总", "130000", "河北省", "", ""}));
    EXPECT_TRUE(sameScope(*scopeFromChoice("地级汇总", province, city, none),
                          {"地级汇总", "130100", "河北省", "石家庄市", ""}));
    EXPECT_TRUE(sameScope(*scopeFromChoice("县级汇总", province, city, county),
                          {"县级汇总", "130102", "河北省", "石家庄市", "长安区"}));
}

TEST(Scope, ParsedFromText)
{
    test::TestFolder folder;
    auto& db = folder.db();
    struct Case {
        const char* text;
        SummaryScope scope;
    };
    const Case good[] = {
        {"national", {"国家汇总", "", "", "", ""}},
        {"province:130000", {"省级汇总", "130000", "河北省", "", ""}},
        {"city:130100", {"地级汇总", "130100", "河北省", "石家庄市", ""}},
        {"county:130102", {"县级汇总", "130102", "河北省", "石家庄市", "长安区"}},
        {"org:黑龙江省农垦总局", {"黑龙江省农垦总局", "", "", "", ""}},
    };
    for (const auto& c : good)
        EXPECT_TRUE(sameScope(parseScope(db, c.text), c.scope)) << c.text;

    // These texts are rejected for different reasons. Some have an unknown keyword (nation,
    // region) or an argument on national. Others have a code that is too short, that is not in the
    // table, or that belongs to the wrong level (a province code given for city). The rest have a
    // non-digit, an empty organisation or an unknown organisation.
    for (const char* bad : {"", "nation", "national:1", "province:13", "province:990000", "city:130000",
                            "county:13010x", "org:", "org:某公司", "region:130000"})
        EXPECT_THROW(parseScope(db, bad), ScopeError) << bad;
}

TEST(Scope, DescribedForPeople)
{
    // An empty scope reads "none". The names and the code in parentheses are added only when
    // present, so the empty county name leaves no trailing space.
    EXPECT_EQ(describeScope({}), "none");
    EXPECT_EQ(describeScope({"地级汇总", "130100", "河北省", "石家庄市", ""}), "地级汇总 河北省 石家庄市 (130100)");
    EXPECT_EQ(describeScope({"国家汇总", "", "", "", ""}), "国家汇总");
}
