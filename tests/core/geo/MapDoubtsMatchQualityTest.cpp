// The map marks exactly the positions the data checks report: a record is
// doubtful on the map when, and only when, the rules no-position or
// outside-province find it, on the data checks' own planted survey.
#include "core/quality/QualitySamples.h"
#include "geo/MapContent.h"
#include "quality/QualityCheck.h"
#include "quality/Rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace veltora::geo {
namespace {

std::string tableOf(PointKind kind) {
    return kind == PointKind::Depot ? "tz_kudian" : kind == PointKind::Warehouse ? "tz_cangfang" : "tz_youguan";
}

TEST(MapDoubts, AreThePositionFindingsOfTheDataChecks) {
    test::TestFolder folder;
    test::fillCleanSurvey(folder);
    test::plantOneFaultPerRule(folder);
    // One more of each kind the plants leave out: a depot without a position, one far away.
    folder.db().exec("UPDATE tz_kudian SET qyjd = NULL, qywd = NULL WHERE kdbm = '002'");
    records::saveDepot(folder.db(), {folder.dir(), {}}, test::validDepot("41010500X", "003"), {});
    folder.db().exec("UPDATE tz_kudian SET qyjd = 126.6, qywd = 45.7 WHERE qyzzjgdm = '41010500X' AND kdbm = '003'");

    const auto outlines = ProvinceOutlines::load(outlinesFile(test::TestFolder::deliveredDir()));
    const auto rules = quality::loadRules(quality::rulesFile(test::TestFolder::deliveredDir()));
    // A city's summary map and the enterprise edition's map of every depot it holds.
    const struct {
        const char* label;
        shell::SummaryScope checked;
        MapScope shown;
        std::size_t doubtful;
    } cases[] = {
        {"city", {"地级汇总", "410100", "河南省", "郑州市", ""}, mapScopeOf({"地级汇总", "410100", "河南省", "郑州市", ""}), 4},
        {"enterprise edition", {}, ownDepotsScope(), 4},
    };
    for (const auto& c : cases) {
        std::set<std::string> reported;
        for (const quality::Finding& f :
             quality::checkQuality(folder.db(), rules, c.checked, {folder.dir(), &outlines, "2026-12-13 12:00:00", {}}))
            if (f.ruleId() == "no-position" || f.ruleId() == "outside-province")
                reported.insert(f.table() + " " + f.qyzzjgdm + "/" + f.kdbm + "/" + f.code);

        std::set<std::string> marked;
        const MapContent map = prepareMap(folder.db(), c.shown, outlines);
        for (std::uint32_t i : map.doubtful) {
            const MapPoint& p = map.points.points[i];
            marked.insert(tableOf(p.kind) + " " + p.enterpriseCode + "/" + p.depotCode + "/" + p.code);
        }
        EXPECT_EQ(marked, reported) << c.label;
        EXPECT_EQ(marked.size(), c.doubtful) << c.label << ": a tank and a depot without a position, a warehouse and a depot far off";
    }
}

} // namespace
} // namespace veltora::geo
