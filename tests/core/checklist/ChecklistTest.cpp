// The checklist of an enterprise: one small fault per kind of line, the
// upload line against the mark of the last archive, one enterprise's lines,
// and lines ticked off as later evaluations no longer hold them.
#include "checklist/Checklist.h"

#include "core/quality/QualitySamples.h"
#include "exchange/UploadMark.h"

#include <gtest/gtest.h>

#include <functional>

namespace veltora::checklist {
namespace {

constexpr const char* kMadeAt = "2026-12-01 09:30:00";

// What a test compares: the kind, the source and the way back to the record.
std::string located(const Item& item)
{
    return std::string(kindTitle(item.kind)) + " " + item.source + " " + item.table + " " + item.qyzzjgdm + "/" +
           item.kdbm + "/" + item.code + " " + item.column;
}

std::vector<std::string> located(const std::vector<Item>& items)
{
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(located(item));
    return out;
}

// An archive made of the data as it is now.
void markArchiveMade(test::TestFolder& folder)
{
    exchange::recordUploadMark(folder.db(), {kMadeAt, exchange::surveyDigest(folder.db())});
}

TEST(Checklist, EachKindOfWorkLeftGivesItsLine)
{
    struct Case {
        const char* what;
        std::function<void(test::TestFolder&)> plant;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"nothing left", [](test::TestFolder&) {}, {}},
        {"a depot without warehouses or tanks",
         [](test::TestFolder& f) { test::saveDepotWithSketch(f, {f.dir(), {}}, "002"); },
         {"库区下没有仓房和油罐 empty-depot tz_kudian 41010500X/002/ "}},
        {"a photo neither taken nor explained",
         [](test::TestFolder& f) { f.db().exec("UPDATE tz_cangfang SET remark = '' WHERE cfbm = '002'"); },
         // The editor's own check asks for the reason as well.
         {"缺少照片 photo tz_cangfang 41010500X/001/002 cfzppath",
          "数据检查错误 required tz_cangfang 41010500X/001/002 remark"}},
        {"a stored photo's file gone",
         [](test::TestFolder& f) {
             f.db().exec("UPDATE tz_cangfang SET cfzppath = 'upload/images/410105/gone.jpg' WHERE cfbm = '001'");
         },
         {"缺少照片 photo-missing tz_cangfang 41010500X/001/001 cfzppath"}},
        {"a tank without position", [](test::TestFolder& f) { f.db().exec("UPDATE tz_youguan SET ygjd = NULL, ygwd = NULL"); },
         {"没有经纬度 no-position tz_youguan 41010500X/001/001 ygjd"}},
        {"a warehouse in another province",
         [](test::TestFolder& f) {
             f.db()
                 .prepare("UPDATE tz_cangfang SET cfjd = ?, cfwd = ? WHERE cfbm = '003'")
                 .bindAll(records::EncryptToHex("87.600000", records::kWarehouseLongitudeKey),
                          records::EncryptToHex("43.800000", records::kWarehouseLatitudeKey))
                 .run();
         },
         {"位置存疑 outside-province tz_cangfang 41010500X/001/003 cfjd"}},
        {"a data-check error", [](test::TestFolder& f) { f.db().exec("UPDATE tz_qiye SET fddbr = ''"); },
         {"数据检查错误 required tz_qiye 41010500X// fddbr"}},
        {"a data-check warning", [](test::TestFolder& f) { f.db().exec("DELETE FROM tz_huowei WHERE cfbm = '004'"); },
         {"数据检查警告 empty-warehouse tz_cangfang 41010500X/001/004 "}},
    };
    for (const auto& c : cases) {
        test::TestFolder folder;
        test::fillCleanSurvey(folder);
        c.plant(folder);
        markArchiveMade(folder);
        EXPECT_EQ(located(evaluateChecklist(folder.db(), folder.dir(), {})), c.expected) << c.what;
    }
}

TEST(Checklist, TheUploadLineSaysWhetherTheDataChangedSinceTheLastArchive)
{
    test::TestFolder folder;
    test::fillCleanSurvey(folder);
    auto never = evaluateChecklist(folder.db(), folder.dir(), {});
    ASSERT_EQ(located(never), std::vector<std::string>{"上报文件 upload  // "});
    EXPECT_EQ(never[0].text, "尚未制作上报文件");

    markArchiveMade(folder);
    EXPECT_TRUE(evaluateChecklist(folder.db(), folder.dir(), {}).empty());

    auto renamed = test::warehouse("005");
    renamed.cfmc = "五号仓";
    records::saveWarehouse(folder.db(), {folder.dir(), {}}, renamed);
    const auto changed = evaluateChecklist(folder.db(), folder.dir(), {});
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].text, "上次制作上报文件（2026-12-01 09:30:00）之后数据有改动，请重新制作上报文件");
}

// One enterprise's checklist (opened from its editor) holds its own lines
// and the upload line, which concerns the whole database.
TEST(Checklist, OneEnterpriseListsItsOwnLinesAndTheUploadLine)
{
    test::TestFolder folder;
    test::fillCleanSurvey(folder);
    test::plantOneFaultPerRule(folder);
    const std::vector<std::string> expected = {
        "数据检查错误 range tz_qiye 41010600X// qyyx",
        "数据检查警告 duplicate-enterprise tz_qiye 41010600X// qymc",
        "上报文件 upload  // ",
    };
    EXPECT_EQ(located(evaluateChecklist(folder.db(), folder.dir(), "41010600X")), expected);
    const auto all = evaluateChecklist(folder.db(), folder.dir(), {});
    EXPECT_GT(all.size(), expected.size());
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].kind, all[i].kind) << located(all[i]);
}

// Mending records as their editors save them ticks their lines off, one by
// one, until nothing is left.
TEST(Checklist, SavesThatMendRecordsTickTheirLinesOff)
{
    test::TestFolder folder;
    test::fillCleanSurvey(folder);
    auto& db = folder.db();
    db.exec("UPDATE tz_youguan SET ygjd = NULL, ygwd = NULL; UPDATE tz_qiye SET fddbr = ''");
    markArchiveMade(folder);
    std::vector<Line> lines = tickOff({}, evaluateChecklist(db, folder.dir(), {}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(allDone(lines));

    records::saveTank(db, {folder.dir(), {}}, test::tank());
    lines = tickOff(lines, evaluateChecklist(db, folder.dir(), {}));
    // The enterprise's line stays open; the tank's is ticked off; the archive is now behind the data.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(located(lines[0].item), "没有经纬度 no-position tz_youguan 41010500X/001/001 ygjd");
    EXPECT_TRUE(lines[0].done);
    EXPECT_FALSE(lines[1].done);
    EXPECT_EQ(lines[2].item.kind, Kind::Upload);

    db.exec("UPDATE tz_qiye SET fddbr = '张建国'");
    markArchiveMade(folder);
    lines = tickOff(lines, evaluateChecklist(db, folder.dir(), {}));
    EXPECT_TRUE(allDone(lines));
}

TEST(Checklist, TickOffKeepsLinesInPlaceAndPutsNewOnesWithTheirKind)
{
    const auto item = [](Kind kind, const char* code, const char* text) {
        return Item{kind, "rule", "tz_cangfang", "41010500X", "001", code, "", text};
    };
    const std::vector<Line> shown = {
        {item(Kind::EmptyDepot, "001", "a"), false},
        {item(Kind::CheckError, "002", "b"), false},
        {item(Kind::CheckError, "003", "c"), true},
    };
    const auto lines = tickOff(shown, {item(Kind::CheckWarning, "005", "e"), item(Kind::CheckError, "002", "b2"),
                                       item(Kind::MissingPhoto, "004", "d"), item(Kind::CheckError, "003", "c")});
    std::vector<std::string> seen;
    for (const auto& line : lines)
        seen.push_back(line.item.text + (line.done ? " 已完成" : ""));
    // The mended line is ticked, the changed one takes its new text, one
    // back again is open again; new ones follow the last of their kind.
    EXPECT_EQ(seen, (std::vector<std::string>{"a 已完成", "d", "b2", "c", "e"}));
    EXPECT_FALSE(allDone(lines));
    EXPECT_TRUE(allDone(tickOff(lines, {})));
}

} // namespace
} // namespace veltora::checklist
