#include "geo/MapContent.h"
#include "model/SampleSurvey.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace veltora::model {
namespace {

// Given the outlines, a sample's depots lie inside their own provinces and
// their warehouses and tanks, enciphered, beside them: a map of the sample
// has nothing doubtful to mark.
TEST(SamplePlaces, DepotsInTheirProvincesAndTheirChildrenBesideThem) {
    test::TestFolder folder;
    const auto outlines = geo::ProvinceOutlines::load(geo::outlinesFile(test::TestFolder::deliveredDir()));
    generateSampleSurvey(folder.db(), SampleScale::Small, 3, {}, &outlines);

    const geo::MapContent country = geo::prepareMap(folder.db(), {"", "", "全国"}, outlines);
    EXPECT_GT(country.points.depotCount, 500u);
    EXPECT_TRUE(country.doubtful.empty()) << country.doubtful.size() << " doubtful depots";

    const geo::MapContent province = geo::prepareMap(folder.db(), {"41", "", "河南省"}, outlines);
    EXPECT_TRUE(province.doubtful.empty()) << province.doubtful.size() << " doubtful positions";
    std::map<std::string, geo::LonLat> depots;
    std::size_t children = 0;
    for (const geo::MapPoint& p : province.points.points) {
        const std::string depot = p.enterpriseCode + p.depotCode;
        if (p.kind == geo::PointKind::Depot) {
            depots[depot] = p.at;
            continue;
        }
        ++children;
        ASSERT_TRUE(depots.count(depot));
        EXPECT_LT(std::abs(p.at.lon - depots[depot].lon), 0.0031) << p.name;
        EXPECT_LT(std::abs(p.at.lat - depots[depot].lat), 0.0031) << p.name;
    }
    EXPECT_GT(children, province.points.depotCount) << "warehouses and tanks of the province's depots";
}

} // namespace
} // namespace veltora::model
