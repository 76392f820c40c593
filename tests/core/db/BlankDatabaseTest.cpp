/*
 * Checks the reference data a fresh database is delivered with: row counts of the region and
 * lookup tables, empty survey and user tables, Regions lookups by code and by names, and code
 * lists returned in display order. Each test opens a new TestFolder, whose database starts blank.
 */
#include "base/Failure.h"
#include "model/CodeLists.h"
#include "model/Regions.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace veltora;

namespace {

// Steps once and reads column 0 as an integer, so the query must yield at least one row, as
// COUNT(*) always does.
std::int64_t count(db::Database& db, const std::string& sql)
{
    auto s = db.prepare(sql);
    s.step();
    return s.integer(0);
}

} // namespace

TEST(BlankDatabase, HoldsTheDeliveredReferenceData)
{
    test::TestFolder folder;
    auto& db = folder.db();
    // Fixed counts of the delivered rows, so any change to the shipped reference data fails here.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM province"), 31);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM city"), 342);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM county"), 2978);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM 汇总级别"), 6);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM userinfo"), 0);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM tz_qiye"), 0);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM 分公司 WHERE 公司 = '新疆生产建设兵团'"), 14);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM 分公司 WHERE 公司 = '黑龙江省农垦总局'"), 9);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM 分公司 WHERE 公司 = '其他央企'"), 0);
}

TEST(BlankDatabase, RegionsAreNormalised)
{
    test::TestFolder folder;
    model::Regions regions(folder.db());
    struct Case {
        std::string code, province, city, name;
        bool provinceAdministered;
    };
    // In the provinceAdministered cases, the city field holds the name of the province's group of
    // directly administered counties instead of a real city.
    const std::vector<Case> cases = {
        {"110101", "北京市", "市辖区", "东城区", false},
        {"419001", "河南省", "省直辖县", "济源市", true},
        {"469001", "海南省", "省直辖县", "五指山市", true},
        {"659001", "新疆维吾尔自治区", "自治区直辖县级行政单位", "石河子市", true},
        {"410102", "河南省", "郑州市", "中原区", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto county = regions.countyByCode(c.code);
        ASSERT_TRUE(county);
        EXPECT_EQ(county->province, c.province);
        EXPECT_EQ(county->city, c.city);
        EXPECT_EQ(county->name, c.name);
        EXPECT_EQ(county->provinceAdministered, c.provinceAdministered);
    }
    auto henan = regions.provinceByName("河南省");
    ASSERT_TRUE(henan);
    EXPECT_EQ(henan->code, "410000");
    // citiesOf takes the two-digit province prefix. The result starts with the lowest city code
    // and ends with the directly administered group.
    auto cities = regions.citiesOf("41");
    ASSERT_FALSE(cities.empty());
    EXPECT_EQ(cities.front().code, "410100");
    EXPECT_EQ(cities.back().name, "省直辖县");
    auto zhengzhou = regions.cityByName("河南省", "郑州市");
    ASSERT_TRUE(zhengzhou);
    EXPECT_EQ(zhengzhou->code, "410100");
    EXPECT_EQ(regions.countiesOf("4101").front().name, "中原区");
    // Same-named counties in one province are told apart by their city.
    auto gulou = regions.countyByNames("江苏省", "南京市", "鼓楼区");
    auto gulou2 = regions.countyByNames("江苏省", "徐州市", "鼓楼区");
    ASSERT_TRUE(gulou && gulou2);
    EXPECT_NE(gulou->code, gulou2->code);
    EXPECT_FALSE(regions.countyByNames("河南省", "郑州市", "不存在县"));
}

TEST(BlankDatabase, CodeListsFollowTheirDisplayOrder)
{
    test::TestFolder folder;
    auto& db = folder.db();
    auto labels = [](const std::vector<model::CodeItem>& items) {
        std::vector<std::string> out;
        for (const auto& i : items)
            out.push_back(i.code);
        return out;
    };
    // The expected order is display order, not code order: 05 comes before 04, and 99 before 06.
    EXPECT_EQ(labels(model::codeList(db, "dm_cflx")),
              (std::vector<std::string>{"01", "02", "03", "05", "04", "07", "08", "09", "99", "06"}));
    EXPECT_EQ(labels(model::codeList(db, "dm_qyxz")),
              (std::vector<std::string>{"01", "02", "03", "04", "05", "99"}));
    EXPECT_EQ(labels(model::roofAndWallStructures(db)), (std::vector<std::string>{"01", "02", "03", "99"}));
    EXPECT_EQ(labels(model::floorStructures(db)), (std::vector<std::string>{"01", "04", "99"}));
    // Asking for a code list from a table that is not one throws a Failure.
    EXPECT_THROW(model::codeList(db, "tz_qiye"), Failure);
}
