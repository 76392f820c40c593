/*
 * Tests depot records in two layers. checkDepotFields and checkDepotForWriting return the first
 * failed check together with its blamed field. The store functions save, load, list and delete
 * depots, copy the sketch and entrance photo into a folder built from the region and codes, and
 * recompute the owning enterprise's totals. Each case starts from test::validDepot and changes one
 * thing, so the reported failure belongs to that change.
 */
#include "RecordSamples.h"
#include "base/Failure.h"
#include "records/DepotChecks.h"
#include "records/FieldText.h"
#include "records/RecordLists.h"
#include "db/Error.h"
#include "photos/FileData.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace veltora;
using records::Depot;
using records::DepotEntry;

namespace {

// Both image names are set, so the image and remark checks pass unless a case clears one of them.
DepotEntry validEntry()
{
    return {test::validDepot(), "平面图.jpg", "入口.jpg"};
}

TEST(DepotChecks, FirstStageReportsEachFailureWithItsField)
{
    struct Case {
        const char* name;
        std::function<void(DepotEntry&)> change;
        const char* message;
        const char* field;
    };
    // Builds a change that writes one indicator column as text.
    auto set = [](const char* column, const char* text) {
        return [=](DepotEntry& e) { e.depot.indicators[column] = text; };
    };
    // These cases encode several rules. Coordinates need exactly four decimals. A dryer count with
    // a leading zero is refused. Dryers and drying capacity must be both zero or both set. The
    // effective length must not exceed the siding length. Each sum of receiving or dispatching
    // parts must not exceed its total. Remark length is not counted in code points: nine ASCII
    // bytes fail where ten pass, and three characters plus two emoji fail although five characters
    // pass.
    const Case cases[] = {
        {"name", [](DepotEntry& e) { e.depot.kdmc.clear(); }, "请输入库区名称", "Edit6"},
        {"code empty", [](DepotEntry& e) { e.depot.kdbm.clear(); }, "请输入3位库区编码", "Edit1"},
        {"code short", [](DepotEntry& e) { e.depot.kdbm = "01"; }, "请输入3位库区编码", "Edit1"},
        {"code letters", [](DepotEntry& e) { e.depot.kdbm = "0a1"; }, "请输入3位库区编码", "Edit1"},
        {"code zero", [](DepotEntry& e) { e.depot.kdbm = "000"; }, "库区编码请从001开始", "Edit1"},
        {"postal empty", [](DepotEntry& e) { e.depot.yzbm.clear(); }, "请输入正确的邮政编码", "Edit9"},
        {"postal letter", [](DepotEntry& e) { e.depot.yzbm = "45000A"; }, "请输入正确的邮政编码", "Edit9"},
        {"province", [](DepotEntry& e) { e.depot.sheng.clear(); }, "请输入企业所在省   ", "ComboBox01"},
        {"city", [](DepotEntry& e) { e.depot.shi.clear(); }, "请输入企业所在市   ", "ComboBox02"},
        {"county", [](DepotEntry& e) { e.depot.xian.clear(); }, "请输入企业所在县   ", "ComboBox03"},
        {"longitude three decimals", [](DepotEntry& e) { e.depot.qyjd = "113.665"; },
         "请输入正确的经度，小数点后保留4位！", "Edit10"},
        {"latitude five decimals", [](DepotEntry& e) { e.depot.qywd = "34.75701"; },
         "请输入正确的纬度，小数点后保留4位！", "Edit11"},
        {"address", [](DepotEntry& e) { e.depot.xxdz.clear(); }, "请输入详细地址", "Edit7"},
        {"dryers", set("hgsbsl", "01"), "请输入正确的烘干机数量", "MaskEdit18"},
        {"drying capacity", set("hgnl", ""), "请输入正确的烘干能力", "MaskEdit20"},
        {"capacity without dryer", set("hgnl", "30"), "有烘干能力而无烘干设备？请重新填写！", "MaskEdit18"},
        {"dryer without capacity", set("hgsbsl", "2"), "有烘干设备而无烘干能力？请重新填写！", "MaskEdit20"},
        {"siding", set("tlzyx", ""), "请输入正确的铁路专用线长度", "MaskEdit2"},
        {"effective length", set("yxcd", ""), "请输入正确的铁路专用线有效长度", "MaskEdit5"},
        {"effective without siding", set("yxcd", "10"), "铁路专用线与其中有效长度数值逻辑错误，请重新填写",
         "MaskEdit2"},
        {"siding without effective", set("tlzyx", "10"), "铁路专用线与其中有效长度数值逻辑错误，请重新填写",
         "MaskEdit2"},
        {"siding shorter", [](DepotEntry& e) { e.depot.indicators["tlzyx"] = "10"; e.depot.indicators["yxcd"] = "11"; },
         "铁路专用线与其中有效长度数值逻辑错误，请重新填写", "MaskEdit2"},
        {"receiving parts", set("js_gl", "5"),
         "接受能力_铁路+接受能力_公路+接受能力_水路+接受能力_其他 不能大于接受能力数", "MaskEdit36"},
        {"dispatching parts", set("fsnl", "5"),
         "发放能力_铁路+发放能力_公路+发放能力_水路+发放能力_其他 不能大于发放能力数", "MaskEdit13"},
        {"no sketch", [](DepotEntry& e) { e.sketchName.clear(); }, "请上传库区平面示意图！", "Edit3"},
        {"no photo, no remark", [](DepotEntry& e) { e.photoName.clear(); },
         "主要入口照片未上传，请在备注栏中填写理由！", "Edit3"},
        {"photo without position, no remark", [](DepotEntry& e) { e.depot.qyjd.clear(); e.depot.qywd.clear(); },
         "主要入口照片不含经纬度信息，请在备注栏中填写理由！", "Edit3"},
        {"no photo, three characters", [](DepotEntry& e) { e.photoName.clear(); e.depot.remark = "未拍照"; },
         "备注信息长度5-20个汉字！", "Edit3"},
        {"no photo, nine ASCII bytes", [](DepotEntry& e) { e.photoName.clear(); e.depot.remark = "no camera"; },
         "备注信息长度5-20个汉字！", "Edit3"},
        {"no photo, three characters and two emoji",
         [](DepotEntry& e) { e.photoName.clear(); e.depot.remark = "未拍照\xF0\x9F\x98\x80\xF0\x9F\x98\x80"; },
         "备注信息长度5-20个汉字！", "Edit3"},
        {"photo without position, four characters",
         [](DepotEntry& e) { e.depot.qyjd.clear(); e.depot.qywd.clear(); e.depot.remark = "无定位数"; },
         "备注信息长度5-20个汉字！", "Edit3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DepotEntry e = validEntry();
        c.change(e);
        // Only the first failure is returned, so each case's message shows how far the checks got.
        auto failure = records::checkDepotFields(e);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message, c.message);
        EXPECT_EQ(failure->field, c.field);
        // All first-stage failures share one title, whatever field they blame.
        EXPECT_EQ(failure->title, "输入错误提示");
    }
}

TEST(DepotChecks, AcceptedEntries)
{
    // One coordinate is enough to avoid the "photo without position" rule. "-.1234" counts as four
    // decimals even without an integer part.
    const std::function<void(DepotEntry&)> passing[] = {
        [](DepotEntry&) {},
        [](DepotEntry& e) { e.depot.qyjd.clear(); },                                    // one coordinate is enough
        [](DepotEntry& e) { e.depot.qyjd = "-.1234"; },
        [](DepotEntry& e) { e.photoName.clear(); e.depot.remark = "入口在修缮"; },           // five characters = 10 bytes
        [](DepotEntry& e) { e.photoName.clear(); e.depot.remark = "camera off"; },      // 10 ASCII bytes
        [](DepotEntry& e) { e.depot.qyjd.clear(); e.depot.qywd.clear(); e.depot.remark = "照片无定位信息"; },
        [](DepotEntry& e) {
            e.depot.indicators["tlzyx"] = "500";
            e.depot.indicators["yxcd"] = "500";
            e.depot.indicators["hgsbsl"] = "2";
            e.depot.indicators["hgnl"] = "40";
            e.depot.indicators["js_tl"] = "100";
            e.depot.indicators["js_gl"] = "50";
            e.depot.indicators["jsnl"] = "150";
        },
    };
    for (const auto& change : passing) {
        DepotEntry e = validEntry();
        change(e);
        auto failure = records::checkDepotFields(e);
        EXPECT_EQ(failure, std::nullopt) << failure->message;
    }
    // Name and sketch are both missing, and the name check comes first.
    DepotEntry both = validEntry();
    both.depot.kdmc.clear();
    both.sketchName.clear();
    EXPECT_EQ(records::checkDepotFields(both)->message, "请输入库区名称");
}

TEST(DepotChecks, SecondStage)
{
    // The second stage checks that the organisation code is present and nine characters long and
    // that a region code exists. Its failures use the Warning icon.
    struct Case {
        std::function<void(Depot&)> change;
        const char* message;
        const char* field;
    } cases[] = {
        {[](Depot& d) { d.qyzzjgdm.clear(); }, "请将信息填写完整！", "Edit5"},
        {[](Depot& d) { d.qyzzjgdm = "41010500"; }, "单位组织机构代码长度应为九位！", "Edit5"},
        {[](Depot& d) { d.xzqhdm.clear(); }, "省市县填写有误！", "ComboBox03"},
    };
    for (const auto& c : cases) {
        Depot d = test::validDepot();
        c.change(d);
        auto failure = records::checkDepotForWriting(d);
        ASSERT_TRUE(failure) << c.message;
        EXPECT_EQ(failure->message, c.message);
        EXPECT_EQ(failure->field, c.field);
        EXPECT_EQ(failure->icon, records::MessageIcon::Warning);
    }
    EXPECT_EQ(records::checkDepotForWriting(test::validDepot()), std::nullopt);
}

// sources keeps the source images outside the program folder, so a saved image had to be copied
// in.
struct DepotStore : ::testing::Test {
    test::TestFolder folder;
    db::Database& db = folder.db();
    test::TempDir sources;
    photos::PhotoSettings photos{64, 50};

    void SetUp() override
    {
        // Two enterprise codes that share a prefix, so the totals must land only on '41010500X'.
        records::saveEnterprise(db, test::validEnterprise());
        records::saveEnterprise(db, test::validEnterprise("41010500"));
    }
    // Returns the first column of the first row, or the "<no row>" placeholder when there is none.
    std::string text(const std::string& sql)
    {
        auto s = db.prepare(sql);
        return s.step() ? s.text(0) : "<no row>";
    }
    std::filesystem::path sourceImage(const std::string& name)
    {
        auto p = sources.path() / name;
        std::ofstream(p, std::ios::binary) << "sketch bytes";
        return p;
    }
};

TEST_F(DepotStore, SaveRecomputesTheEnterpriseAndDeleteLeavesNullTotals)
{
    Depot d = test::validDepot();
    // An empty image pair means no new images are given.
    records::saveDepot(db, {folder.dir(), photos}, d, {});
    // zdmj sums the depots' areas and kqh counts the depots. The first depot gives 300/1/4.
    EXPECT_EQ(text("SELECT zdmj || '/' || kqh || '/' || synx FROM tz_qiye WHERE qyzzjgdm = '41010500X'"), "300/1/4");
    // The enterprise whose code is a prefix keeps NULL totals.
    EXPECT_EQ(text("SELECT zdmj IS NULL FROM tz_qiye WHERE qyzzjgdm = '41010500'"), "1");
    EXPECT_EQ(text("SELECT xgsj IS NULL FROM tz_kudian"), "1");
    EXPECT_EQ(text("SELECT qyjd FROM tz_kudian"), "113.6654");

    Depot second = test::validDepot("41010500X", "002");
    second.indicators["synx"] = "9";
    second.qyjd.clear();
    records::saveDepot(db, {folder.dir(), photos}, second, {});
    EXPECT_EQ(text("SELECT zdmj || '/' || kqh || '/' || synx FROM tz_qiye WHERE qyzzjgdm = '41010500X'"), "600/2/9");
    // An empty coordinate is stored as NULL, not as ''.
    EXPECT_EQ(text("SELECT qyjd IS NULL FROM tz_kudian WHERE kdbm = '002'"), "1");

    d.indicators["tdxz_qt"] = "50";
    d.indicators["zdmj"] = "350";
    d.indicators["tdjz"] = "12.5";
    records::saveDepot(db, {folder.dir(), photos}, d, {});
    // An insert leaves xgsj NULL, while updating an existing depot sets it to a 19-character text.
    EXPECT_EQ(text("SELECT length(xgsj) FROM tz_kudian WHERE kdbm = '001'"), "19");
    // The area changed from 300 to 350, plus the second depot's 300, gives 650. Re-saving depot
    // 001 does not raise the count past 2.
    EXPECT_EQ(text("SELECT zdmj || '/' || kqh FROM tz_qiye WHERE qyzzjgdm = '41010500X'"), "650/2");
    auto loaded = records::loadDepot(db, "41010500X", "001");
    ASSERT_TRUE(loaded);
    // Indicators round-trip as text, so "12.5" keeps its decimal.
    EXPECT_EQ(loaded->indicators.at("tdjz"), "12.5");
    EXPECT_EQ(loaded->qywd, "34.7570");

    records::deleteDepot(db, folder.dir(), "41010500X", "001");
    // Only depot 002 is left, so the totals fall back to its 300 and 9.
    EXPECT_EQ(text("SELECT zdmj || '/' || synx FROM tz_qiye WHERE qyzzjgdm = '41010500X'"), "300/9");
    records::deleteDepot(db, folder.dir(), "41010500X", "002");
    // With no depot left the totals become NULL, not zero.
    EXPECT_EQ(text("SELECT zdmj IS NULL AND kqh IS NULL AND synx IS NULL FROM tz_qiye WHERE qyzzjgdm = '41010500X'"),
              "1");
}

TEST_F(DepotStore, WarehouseAndTankTotalsComeFromTheirRows)
{
    db.exec("INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, shjcr, jsjcw) VALUES ('41010500X', '001', '001', 8000, 1);"
            "INSERT INTO tz_youguan (qyzzjgdm, kdbm, ygbm, shjgr) VALUES ('41010500X', '001', '001', 300);");
    // Stored depot totals come from the tz_cangfang and tz_youguan rows, so stale zeros in the
    // Depot are ignored.
    Depot d = test::validDepot(); // shows 0 for both: the panel was not refreshed
    records::saveDepot(db, {folder.dir(), photos}, d, {});
    EXPECT_EQ(text("SELECT cfzcr || '/' || ygzcr || '/' || jsjcw FROM tz_kudian"), "8000/300/1");
    EXPECT_EQ(text("SELECT cfzcr || '/' || ygzcr FROM tz_qiye WHERE qyzzjgdm = '41010500X'"), "8000/300");
}

TEST_F(DepotStore, ImagesAreStoredByTheFolderRule)
{
    Depot d = test::validDepot();
    // The pair is {sketch, entrance photo}; here only the sketch is given.
    auto saved = records::saveDepot(db, {folder.dir(), photos}, d, {sourceImage("s.jpg"), {}});
    // The folder is province/city/county. The file name is region code, enterprise code, depot
    // code and a suffix: _p for the sketch, _n for the entrance photo.
    const std::string sketch = "upload/images/河南省/郑州市/金水区/410105_41010500X_001_p.jpg";
    EXPECT_EQ(saved.kdsypath, sketch);
    EXPECT_EQ(text("SELECT kdsypath FROM tz_kudian"), sketch);
    std::ifstream in(folder.dir() / sketch, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "sketch bytes");
    // No file with the .saving suffix may be left next to the stored image.
    EXPECT_FALSE(std::filesystem::exists(folder.dir() / (sketch + ".saving")));

    // Saving again without a new image keeps the stored path.
    records::saveDepot(db, {folder.dir(), photos}, saved, {});
    EXPECT_EQ(text("SELECT kdsypath FROM tz_kudian"), sketch);
}

TEST_F(DepotStore, EntrancePhotoIsShrunkAndAnUnreadableOneStopsTheSave)
{
    const auto fixtures = test::TestFolder::fixtures() / "photos";
    Depot d = test::validDepot();
    // A photo that cannot be read throws Failure. No row is written and no image remains, not even
    // the sketch that was given first.
    EXPECT_THROW(records::saveDepot(db, {folder.dir(), photos}, d,
                                    {sourceImage("s.jpg"), fixtures / "not_a_jpeg.jpg"}),
                 Failure);
    EXPECT_EQ(text("SELECT count(*) FROM tz_kudian"), "0");
    const auto images = folder.dir() / "upload/images/河南省/郑州市/金水区";
    EXPECT_TRUE(!std::filesystem::exists(images) || std::filesystem::is_empty(images));

    // Giving only the entrance photo stores it under the _n name and leaves the sketch path empty.
    auto saved = records::saveDepot(db, {folder.dir(), photos}, d, {{}, fixtures / "no_gps.jpg"});
    EXPECT_EQ(saved.kdqmpath, "upload/images/河南省/郑州市/金水区/410105_41010500X_001_n.jpg");
    EXPECT_EQ(saved.kdsypath, "");
    const auto bytes = photos::readFileData(folder.dir() / saved.kdqmpath);
    ASSERT_GT(bytes.size(), 2u);
    // Checks that the stored photo starts with FF D8, the JPEG start-of-image marker.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
}

TEST_F(DepotStore, FailedSaveLeavesNoRowAndNoFile)
{
    // The trigger makes every insert into tz_kudian fail, so the save breaks after the images are
    // ready.
    db.exec("CREATE TRIGGER refuse BEFORE INSERT ON tz_kudian BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    Depot d = test::validDepot();
    EXPECT_THROW(records::saveDepot(db, {folder.dir(), photos}, d, {sourceImage("s.jpg"), {}}), db::Error);
    EXPECT_EQ(text("SELECT count(*) FROM tz_kudian"), "0");
    const auto folderPath = folder.dir() / "upload/images/河南省/郑州市/金水区";
    if (std::filesystem::exists(folderPath)) {
        EXPECT_TRUE(std::filesystem::is_empty(folderPath));
    }
    // The enterprise totals stay NULL, so the failed save changed nothing in tz_qiye either.
    EXPECT_EQ(text("SELECT zdmj IS NULL FROM tz_qiye WHERE qyzzjgdm = '41010500X'"), "1");

    Depot bad = test::validDepot();
    // "1x" is not a number. The trigger is dropped first, so only this value can stop the save,
    // and it throws FieldValueError without writing a row.
    bad.indicators["dp"] = "1x";
    db.exec("DROP TRIGGER refuse");
    EXPECT_THROW(records::saveDepot(db, {folder.dir(), photos}, bad, {sourceImage("s.jpg"), {}}),
                 records::FieldValueError);
    EXPECT_EQ(text("SELECT count(*) FROM tz_kudian"), "0");
}

TEST_F(DepotStore, DeleteCascadesOverOneDepot)
{
    records::saveDepot(db, {folder.dir(), photos}, test::validDepot(), {sourceImage("s.jpg"), {}});
    records::saveDepot(db, {folder.dir(), photos}, test::validDepot("41010500X", "002"), {sourceImage("t.jpg"), {}});
    db.exec(R"sql(
        INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm) VALUES ('41010500X', '001', '001'), ('41010500X', '002', '001');
        INSERT INTO tz_aojian (qyzzjgdm, kdbm, cfbm, ajbh) VALUES ('41010500X', '001', '001', '001');
        INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh) VALUES ('41010500X', '001', '001', '001', '01');
        INSERT INTO tz_youguan (qyzzjgdm, kdbm, ygbm) VALUES ('41010500X', '001', '001'), ('41010500X', '002', '001');
    )sql");
    // The delete reaches every child table for depot 001 and removes 001's sketch, while depot
    // 002's rows and image stay.
    records::deleteDepot(db, folder.dir(), "41010500X", "001");
    for (auto table : {"tz_kudian", "tz_cangfang", "tz_aojian", "tz_huowei", "tz_youguan"})
        EXPECT_EQ(text(std::string("SELECT count(*) FROM ") + table + " WHERE kdbm = '001'"), "0") << table;
    EXPECT_EQ(text("SELECT count(*) FROM tz_kudian WHERE kdbm = '002'"), "1");
    EXPECT_EQ(text("SELECT count(*) FROM tz_cangfang WHERE kdbm = '002'"), "1");
    const auto images = folder.dir() / "upload/images/河南省/郑州市/金水区";
    EXPECT_FALSE(std::filesystem::exists(images / "410105_41010500X_001_p.jpg"));
    EXPECT_TRUE(std::filesystem::exists(images / "410105_41010500X_002_p.jpg"));
}

TEST_F(DepotStore, ListFilters)
{
    // The names contain '_' and '%' to test literal matching. Sketch paths of '' and NULL must
    // both count as missing.
    db.exec(R"sql(
        INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm, kdsypath, kdqmpath) VALUES
          ('41010500X', '002', '二号_库', '410105', 'p.jpg', NULL),
          ('41010500X', '001', '一号%库', '410105', '', 'n.jpg'),
          ('41010500X', '003', '三号库', '410105', NULL, 'n.jpg'),
          ('41010500', '004', '他家库', '410105', 'p.jpg', 'n.jpg');
    )sql");
    auto codes = [&](const records::DepotFilter& f) {
        std::string out;
        const auto list = records::depotList(db, "41010500X", f);
        // Column 2 of a list row is the depot code.
        for (const auto& row : list.read(0, list.size()).rows)
            out += row[2] + " ";
        return out;
    };
    using records::ImageFilter;
    // With no filter, rows come in code order and the other enterprise's depot is left out.
    EXPECT_EQ(codes({}), "001 002 003 ");
    // "_" matches only a literal underscore, not any single character.
    EXPECT_EQ(codes({.kdmc = "_"}), "002 ");
    EXPECT_EQ(codes({.kdmc = "%"}), "001 ");
    EXPECT_EQ(codes({.sketch = ImageFilter::Uploaded}), "002 ");
    // An empty path and a NULL path both count as missing.
    EXPECT_EQ(codes({.sketch = ImageFilter::Missing}), "001 003 ");
    EXPECT_EQ(codes({.photo = ImageFilter::Missing}), "002 ");
    // The code filter matches part of the code: "00" matches every code, and the photo filter
    // narrows the result.
    EXPECT_EQ(codes({.kdbm = "00", .photo = ImageFilter::Uploaded}), "001 003 ");
}

} // namespace
