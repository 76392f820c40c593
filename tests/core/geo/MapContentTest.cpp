/*
 * Tests how prepareMap turns depot, warehouse and tank rows into map content: which points a
 * MapScope picks, how doubtful positions and capacity classes are marked, how clusters and the
 * extent are built, and how mapScopeOf and regionScope turn summary scopes into map scopes. A
 * fixture fills a fresh database with three enterprises, five depots, one warehouse and one tank.
 * Each test reads that database through prepareMap, using the province outlines loaded by
 * delivered().
 */
#include "geo/MapContent.h"

#include "db/Database.h"
#include "records/CoordinateCipher.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace veltora::geo {
namespace {

using records::EncryptToHex;

// The outlines live in a function-local static, so they are read from the share directory on the
// first call only and then shared by every test.
const ProvinceOutlines& delivered() {
    static const ProvinceOutlines outlines = ProvinceOutlines::load(outlinesFile(VELTORA_TEST_SHARE_DIR));
    return outlines;
}

// Two enterprises in Henan (one of them belonging to an organisation), one
// in Xinjiang; depots placed well, far off, missing and unreadable; a
// warehouse and a tank with enciphered positions, one of them missing.
class MapContentTest : public ::testing::Test {
protected:
    // Each row is chosen to land in one case below; depots reuse one prepared statement, and
    // reset() is needed before it can be bound and run again.
    void SetUp() override {
        auto& db = folder.db();
        db.exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm, yqmc) VALUES"
                " ('100000001', '郑州粮库', '410102', ''), ('100000002', '兵团粮库', '650102', '新疆生产建设兵团'),"
                " ('100000003', '开封粮库', '410202', '')");
        auto depot = db.prepare("INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm, qyjd, qywd, cfzcr, ygzcr, xgsj)"
                                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        depot.bindAll("100000001", "001", "郑州一库", "410102", 113.65, 34.76, 30000, 2000, "2026-03-01 08:00:00").run();
        depot.reset();
        // Recorded in county 410102 but placed in Xinjiang, this depot is the Outside case for the
        // Henan scope; its change time is also the latest in Henan.
        depot.bindAll("100000001", "002", "远在新疆", "410102", 87.6, 43.8, 0, 0, "2026-05-02 09:00:00").run();
        depot.reset();
        // No position gives Missing; its large recorded total of 120000 must not set its capacity
        // class.
        depot.bindAll("100000001", "003", "未定位", "410102", nullptr, nullptr, 120000, 0, "2026-01-01 00:00:00").run();
        depot.reset();
        // A longitude stored as text that is not a number gives Unreadable.
        depot.bindAll("100000003", "001", "写错的", "410202", "东经114度", 34.8, 4000, 0, "2026-02-01 00:00:00").run();
        depot.reset();
        depot.bindAll("100000002", "001", "乌鲁木齐库", "650102", 87.6, 43.8, 60000, 0, "2026-04-01 00:00:00").run();
        // Warehouse positions are stored enciphered as hex, with a separate key for each axis, so
        // prepareMap must decipher them to place the warehouse.
        db.prepare("INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, cfmc, cfjd, cfwd, sjcr) VALUES (?, ?, ?, ?, ?, ?, ?)")
            .bindAll("100000001", "001", "001", "一号仓", EncryptToHex("113.651", records::kWarehouseLongitudeKey),
                     EncryptToHex("34.761", records::kWarehouseLatitudeKey), 6000)
            .run();
        // Empty tank positions make a Missing child; its 2000 still counts toward depot 001's
        // capacity.
        db.prepare("INSERT INTO tz_youguan (qyzzjgdm, kdbm, ygbm, ygmc, ygjd, ygwd, sjgr) VALUES (?, ?, ?, ?, ?, ?, ?)")
            .bindAll("100000001", "001", "001", "一号罐", "", "", 2000)
            .run();
    }

    // Returns the first point with this name; the names in the fixture are unique.
    const MapPoint& named(const MapContent& map, const std::string& name) {
        const auto& points = map.points.points;
        const auto it = std::find_if(points.begin(), points.end(), [&](const MapPoint& p) { return p.name == name; });
        EXPECT_NE(it, points.end()) << name;
        return *it;
    }

    test::TestFolder folder;
};

// Expected counts from the fixture. National gives the five depots without children. Henan gives
// four depots plus the warehouse and the tank, making six. County 410202 has only the unreadable
// depot. The organisation counts only inside its province 65. The enterprise's own scope gives all
// five depots plus two children, making seven.
TEST_F(MapContentTest, ScopeChoosesDepotsAndWhetherTheirChildrenCome) {
    struct Case {
        const char* label;
        MapScope scope;
        std::size_t depots, all;
    };
    const Case cases[] = {
        {"national: depots only", {"", "", "全国"}, 5, 5},
        {"Henan with warehouses and tanks", {"41", "", "河南省"}, 4, 6},
        {"one county", {"410202", "", "开封"}, 1, 1},
        {"organisation inside its province", {"65", "新疆生产建设兵团", "兵团"}, 1, 1},
        {"organisation elsewhere has nothing", {"41", "新疆生产建设兵团", "兵团"}, 0, 0},
        {"an enterprise's own, with warehouses and tanks", ownDepotsScope(), 5, 7},
    };
    for (const Case& c : cases) {
        const MapContent map = prepareMap(folder.db(), c.scope, delivered());
        EXPECT_EQ(map.points.depotCount, c.depots) << c.label;
        EXPECT_EQ(map.points.points.size(), c.all) << c.label;
    }
}

TEST_F(MapContentTest, MarksDoubtfulPositionsWithTheDataCheckRule) {
    const MapContent map = prepareMap(folder.db(), {"41", "", "河南省"}, delivered());
    struct Case {
        const char* name;
        Doubt doubt;
        CapacityClass capacity;
    };
    const Case cases[] = {
        // A depot's class is its warehouses' and tanks' design capacity, not its recorded actual total.
        {"郑州一库", Doubt::None, CapacityClass::UpTo25k},
        {"远在新疆", Doubt::Outside, CapacityClass::None},
        {"未定位", Doubt::Missing, CapacityClass::None},
        {"写错的", Doubt::Unreadable, CapacityClass::None},
        {"一号仓", Doubt::None, CapacityClass::UpTo25k},
        {"一号罐", Doubt::Missing, CapacityClass::UpTo5k},
    };
    for (const Case& c : cases) {
        const MapPoint& p = named(map, c.name);
        EXPECT_EQ(p.doubt, c.doubt) << c.name;
        EXPECT_EQ(p.capacityClass, c.capacity) << c.name;
    }
    EXPECT_EQ(map.doubtful.size(), 4u);
    // Depot 001's capacity is its warehouse's 6000 plus its tank's 2000, not its recorded 30000.
    EXPECT_EQ(named(map, "郑州一库").capacity, 6000 + 2000);
    const MapPoint& warehouse = named(map, "一号仓");
    EXPECT_EQ(warehouse.kind, PointKind::Warehouse);
    EXPECT_EQ(warehouse.code, "001");
    EXPECT_NEAR(warehouse.at.lon, 113.651, 1e-9);
    EXPECT_EQ(map.points.latestChange, "2026-05-02 09:00:00");

    // Placed depots (the far one too, marked) are clustered; the unplaced are not.
    std::uint32_t clustered = 0, doubtful = 0;
    // Level 0 holds the two placed Henan depots, the good one and the far one (the doubtful one).
    // The missing and unreadable depots are not clustered. Among the children, only the warehouse
    // has a position.
    for (const Cluster& c : map.depots.level(0)) {
        clustered += c.count;
        doubtful += c.doubtful;
    }
    EXPECT_EQ(clustered, 2u);
    EXPECT_EQ(doubtful, 1u);
    EXPECT_EQ(map.children.level(0).size(), 1u);
}

TEST_F(MapContentTest, ExtentIsTheProvinceOrTheNarrowerRegionsPoints) {
    const MapContent province = prepareMap(folder.db(), {"41", "", "河南省"}, delivered());
    const PlanePoint zhengzhou = province.projection.toPlane({113.65, 34.76});
    EXPECT_TRUE(province.extent.contains(zhengzhou));
    EXPECT_GT(province.extent.right - province.extent.left, 400) << "Henan is some 500 km wide";

    const MapContent county = prepareMap(folder.db(), {"410102", "", "中原区"}, delivered());
    // Depot 002 is also recorded in 410102, yet the extent stays under 1 km, so far-off positions
    // do not widen a narrow region's extent.
    EXPECT_LT(county.extent.right - county.extent.left, 1) << "the county's one placed depot and its warehouse";
    EXPECT_TRUE(county.extent.contains(county.projection.toPlane({113.65, 34.76})));

    // An enterprise's own map fits its placed depots (Zhengzhou and Urumqi), not the country.
    const MapContent own = prepareMap(folder.db(), ownDepotsScope(), delivered());
    EXPECT_TRUE(own.extent.contains(own.projection.toPlane({113.65, 34.76})));
    // Plane y grows southward, so bottom minus top is the north–south span.
    EXPECT_LT(own.extent.bottom - own.extent.top, 1500) << "China is some 3500 km from north to south";
}

// The prefix keeps the significant digits of the region code. For example, 410000 gives "41" and
// 410100 gives "4101", while national or empty scopes give no prefix. The organisation level maps
// to prefix "65" with the organisation name.
TEST(MapScope, FollowsTheSummaryScope) {
    struct Case {
        shell::SummaryScope scope;
        const char* prefix;
        const char* organisation;
    };
    const Case cases[] = {
        {{"", "", "", "", ""}, "", ""},
        {{"国家汇总", "", "", "", ""}, "", ""},
        {{"省级汇总", "410000", "河南省", "", ""}, "41", ""},
        {{"地级汇总", "410100", "河南省", "郑州市", ""}, "4101", ""},
        {{"县级汇总", "410102", "河南省", "郑州市", "中原区"}, "410102", ""},
        {{"新疆生产建设兵团", "", "", "", ""}, "65", "新疆生产建设兵团"},
    };
    for (const Case& c : cases) {
        const MapScope scope = mapScopeOf(c.scope);
        EXPECT_EQ(scope.regionPrefix, c.prefix) << c.scope.hzjb;
        EXPECT_EQ(scope.organisation, c.organisation) << c.scope.hzjb;
    }
    // regionScope narrows a parent scope to a chosen region, deriving the prefix the same way.
    EXPECT_EQ(regionScope("410100", "郑州市", {"41", "", "河南省"}).regionPrefix, "4101");
    EXPECT_EQ(regionScope("410102", "中原区", {"41", "", "河南省"}).regionPrefix, "410102");
}

} // namespace
} // namespace veltora::geo
