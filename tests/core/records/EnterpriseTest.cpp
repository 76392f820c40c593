/*
 * Tests enterprise records in two layers. checkEnterpriseFields checks the form in a fixed order
 * and reports the first failure with the input-error title and Information icon.
 * checkEnterpriseForWriting adds stricter checks on the code, region and postal code, with a
 * different title and the Warning icon. The store saves, loads, deletes with cascade, and lists
 * enterprises through literal filters and paged reading.
 */
#include "RecordSamples.h"
#include "records/EnterpriseChecks.h"
#include "records/FieldText.h"
#include "records/RecordLists.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace veltora;
using records::Enterprise;

namespace {

// Names a case, so SCOPED_TRACE shows which change failed.
struct FieldCase {
    const char* name;
    std::function<void(Enterprise&)> change;
    const char* message;
    const char* field;
};

TEST(EnterpriseChecks, ValidEnterprisePassesBothStages)
{
    EXPECT_EQ(records::checkEnterpriseFields(test::validEnterprise()), std::nullopt);
    EXPECT_EQ(records::checkEnterpriseForWriting(test::validEnterprise()), std::nullopt);
}

TEST(EnterpriseChecks, FirstStageReportsEachFailureWithItsField)
{
    // These cases encode several rules. A nature or business name without its number fails. Staff
    // counts must be whole numbers without a leading zero. A central-enterprise parent needs a
    // branch, and ComboBox3 is blamed when no parent company is named while ComboBox4 is blamed
    // when one is. A certified count may not exceed its total. The e-mail pattern must appear
    // somewhere in the text.
    const FieldCase cases[] = {
        {"name", [](Enterprise& e) { e.qymc.clear(); }, "请输入企业名称", "Edit6"},
        {"code", [](Enterprise& e) { e.qyzzjgdm.clear(); }, "请输入正确的组织机构代码", "Edit5"},
        {"postal", [](Enterprise& e) { e.yzbm.clear(); }, "请输入邮政编码", "Edit9"},
        {"nature", [](Enterprise& e) { e.qyxzmc.clear(); e.qyxzbh.clear(); }, "请输入企业性质 ", "ComboBox1"},
        {"nature not listed", [](Enterprise& e) { e.qyxzmc = "国有"; e.qyxzbh.clear(); }, "请输入企业性质 ",
         "ComboBox1"},
        {"business", [](Enterprise& e) { e.jyywlxmc.clear(); e.jyywlxbh.clear(); }, "请输入经营范围", "ComboBox2"},
        {"business not listed", [](Enterprise& e) { e.jyywlxmc = "军粮"; e.jyywlxbh.clear(); }, "请输入经营范围",
         "ComboBox2"},
        {"province", [](Enterprise& e) { e.sheng.clear(); }, "请输入企业所在省   ", "ComboBox01"},
        {"city", [](Enterprise& e) { e.shi.clear(); }, "请输入企业所在市   ", "ComboBox02"},
        {"county", [](Enterprise& e) { e.xian.clear(); }, "请输入企业所在县   ", "ComboBox03"},
        {"function", [](Enterprise& e) { e.gnsx_zxlk = false; }, "请您选择功能定位", ""},
        {"address", [](Enterprise& e) { e.xxdz.clear(); }, "请输入详细地址", "Edit7"},
        {"representative", [](Enterprise& e) { e.fddbr.clear(); }, "请输入法人代表  ", "Edit2"},
        {"filled by", [](Enterprise& e) { e.tbr.clear(); }, "请输入填表人", "Edit13"},
        {"reviewed by", [](Enterprise& e) { e.shr.clear(); }, "请输入审核人", "Edit14"},
        {"staff", [](Enterprise& e) { e.cyry = "012"; }, "请输入正确的从业人员数", "Edit15"},
        {"staff empty", [](Enterprise& e) { e.cyry.clear(); }, "请输入正确的从业人员数", "Edit15"},
        {"keepers", [](Enterprise& e) { e.bgy = "3.5"; }, "请输入正确的粮油保管员人数", "Edit16"},
        {"certified keepers", [](Enterprise& e) { e.czlybgy = "abc"; }, "请输入正确的持证粮油保管员人数", "Edit17"},
        {"inspectors", [](Enterprise& e) { e.jhyy = "-"; }, "请输入正确的粮油质量检验员人数", "Edit18"},
        {"certified inspectors", [](Enterprise& e) { e.czlyzljyy = "两"; }, "请输入正确的持证质量检验员人数",
         "Edit19"},
        {"branch", [](Enterprise& e) { e.lsgx = "中央企业"; e.yqmc = "中国储备粮管理总公司"; },
         "请选择分公司", "ComboBox4"},
        {"branch without company", [](Enterprise& e) { e.lsgx = "中央企业"; }, "请选择分公司", "ComboBox3"},
        {"more certified keepers", [](Enterprise& e) { e.czlybgy = "31"; },
         "持证粮油保管员人数 不能大于粮油保管员人数", "Edit17"},
        {"more certified inspectors", [](Enterprise& e) { e.czlyzljyy = "9"; },
         "持证粮油质量检验员人数 不能大于粮油质量检验员人数", "Edit19"},
        {"e-mail", [](Enterprise& e) { e.qyyx = "jinliang.example.cn"; }, "请输入正确的邮箱地址", "Edit8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Enterprise e = test::validEnterprise();
        c.change(e);
        auto failure = records::checkEnterpriseFields(e);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message, c.message);
        EXPECT_EQ(failure->field, c.field);
        EXPECT_EQ(failure->title, "输入错误提示");
        EXPECT_EQ(failure->icon, records::MessageIcon::Information);
    }
}

TEST(EnterpriseChecks, EarlierCheckWinsAndEdgeValuesPass)
{
    // Two fields are missing, and the earlier check in the order reports first.
    Enterprise e = test::validEnterprise();
    e.shr.clear();
    e.qymc.clear();
    EXPECT_EQ(records::checkEnterpriseFields(e)->message, "请输入企业名称");

    const std::function<void(Enterprise&)> passing[] = {
        [](Enterprise& e) { e.czlybgy = e.bgy; },                              // equal counts are fine
        [](Enterprise& e) { e.lsgx = "中央企业"; e.yqmc = "其他央企"; },          // no branch needed
        [](Enterprise& e) { e.lsgx = "中央企业"; e.yqmc = "新疆生产建设兵团"; e.fgs = "第一师"; },
        [](Enterprise& e) { e.qyyx = "写信给 a@b.c 即可"; },                      // a search, not a whole match
        [](Enterprise& e) { e.qyyx.clear(); },
        [](Enterprise& e) { e.cyry = "-5"; },                                   // a whole number, if odd
    };
    for (const auto& change : passing) {
        Enterprise p = test::validEnterprise();
        change(p);
        EXPECT_EQ(records::checkEnterpriseFields(p), std::nullopt) << p.qyyx << p.yqmc;
    }
}

// The second stage requires a nine-character code whose letters are all upper case, a region code,
// and a postal code of exactly six digits. This includes codes that have a wrong length or a
// letter in them yet pass the first stage.
TEST(EnterpriseChecks, SecondStage)
{
    struct Case {
        std::function<void(Enterprise&)> change;
        const char* message;
        const char* field;
    } cases[] = {
        {[](Enterprise& e) { e.tbr.clear(); }, "请将信息填写完整！", "Edit13"},
        {[](Enterprise& e) { e.qyzzjgdm = "41010500"; }, "单位组织机构代码长度应为九位！", "Edit5"},
        {[](Enterprise& e) { e.qyzzjgdm = "4101050001"; }, "单位组织机构代码长度应为九位！", "Edit5"},
        {[](Enterprise& e) { e.qyzzjgdm = "41010500x"; }, "组织机构代码中的字母（如校验码X）应为大写！", "Edit5"},
        {[](Enterprise& e) { e.qyzzjgdm = "a1010500X"; }, "组织机构代码中的字母（如校验码X）应为大写！", "Edit5"},
        {[](Enterprise& e) { e.xzqhdm.clear(); }, "省市县填写有误！", "ComboBox03"},
        {[](Enterprise& e) { e.yzbm = "45000A"; }, "邮政编码填写有误！", "Edit9"},
        {[](Enterprise& e) { e.yzbm = "4500000"; }, "邮政编码填写有误！", "Edit9"},
    };
    for (const auto& c : cases) {
        Enterprise e = test::validEnterprise();
        c.change(e);
        if (std::string(c.message) != "请将信息填写完整！") { // the others pass the first stage
            EXPECT_EQ(records::checkEnterpriseFields(e), std::nullopt) << c.message;
        }
        auto failure = records::checkEnterpriseForWriting(e);
        ASSERT_TRUE(failure) << c.message;
        EXPECT_EQ(failure->message, c.message);
        EXPECT_EQ(failure->field, c.field);
        EXPECT_EQ(failure->title, "操作提示");
        EXPECT_EQ(failure->icon, records::MessageIcon::Warning);
    }
}

// Each test gets a fresh, empty database.
struct EnterpriseStore : ::testing::Test {
    test::TestFolder folder;
    db::Database& db = folder.db();

    std::string text(const std::string& sql)
    {
        auto s = db.prepare(sql);
        return s.step() ? s.text(0) : "<no row>";
    }
    std::int64_t count(const std::string& sql)
    {
        auto s = db.prepare(sql);
        s.step();
        return s.integer(0);
    }
    // Writes a placeholder file at a relative path inside the folder, creating its folders first.
    void touch(const std::string& relative)
    {
        auto p = folder.dir() / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "jpeg";
    }
};

TEST_F(EnterpriseStore, InsertThenUpdateSetsXgsjAndKeepsIndicators)
{
    Enterprise e = test::validEnterprise();
    records::saveEnterprise(db, e);
    EXPECT_TRUE(records::enterpriseExists(db, e.qyzzjgdm));
    // An insert leaves xgsj NULL and stores the flag fields as 1 or 0.
    EXPECT_EQ(text("SELECT xgsj IS NULL FROM tz_qiye"), "1");
    EXPECT_EQ(text("SELECT bzzj_fou FROM tz_qiye"), "1");
    EXPECT_EQ(text("SELECT cyry FROM tz_qiye"), "120");

    // These columns are set directly to show that saving the form does not overwrite them.
    db.exec("UPDATE tz_qiye SET cfzcr = 5000, kqh = 2");
    e.qymc = "郑州金粮储备库";
    e.bzzj_sheng = true;
    records::saveEnterprise(db, e);
    EXPECT_EQ(count("SELECT count(*) FROM tz_qiye"), 1);
    EXPECT_EQ(text("SELECT qymc FROM tz_qiye"), "郑州金粮储备库");
    // With bzzj_sheng now set, bzzj_fou is stored as 0.
    EXPECT_EQ(text("SELECT bzzj_fou || bzzj_sheng FROM tz_qiye"), "01");
    EXPECT_EQ(text("SELECT length(xgsj) FROM tz_qiye"), "19");
    EXPECT_EQ(text("SELECT cfzcr || '/' || kqh FROM tz_qiye"), "5000/2");

    auto loaded = records::loadEnterprise(db, e.qyzzjgdm);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->qymc, e.qymc);
    EXPECT_EQ(loaded->czlyzljyy, "6");
    EXPECT_TRUE(loaded->bzzj_sheng);
    EXPECT_FALSE(loaded->bzzj_gj);
    EXPECT_EQ(loaded->qyyx, e.qyyx);
    // An unknown code gives an empty optional.
    EXPECT_FALSE(records::loadEnterprise(db, "41010500Y"));
}

TEST_F(EnterpriseStore, SaveRefusesStaffCountsThatAreNotWholeNumbers)
{
    Enterprise e = test::validEnterprise();
    // A non-numeric staff count throws before any row is written.
    e.czlyzljyy = "x";
    EXPECT_THROW(records::saveEnterprise(db, e), records::FieldValueError);
    EXPECT_EQ(count("SELECT count(*) FROM tz_qiye"), 0);
}

TEST_F(EnterpriseStore, DeleteCascadesOverChildrenAndPhotosOfThatEnterpriseOnly)
{
    // Codes sharing a prefix must stay apart.
    db.exec(R"sql(
        INSERT INTO tz_qiye (qyzzjgdm) VALUES ('12345678X'), ('12345678');
        INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdsypath, kdqmpath) VALUES
          ('12345678X', '001', 'upload/images/a/x_p.jpg', 'upload/images/a/x_n.jpg'),
          ('12345678', '001', 'upload/images/a/y_p.jpg', '');
        INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, cfzppath) VALUES
          ('12345678X', '001', '001', 'upload/images/a/x_f.jpg'), ('12345678', '001', '001', NULL);
        INSERT INTO tz_aojian (qyzzjgdm, kdbm, cfbm, ajbh) VALUES ('12345678X', '001', '001', '001'),
                                                               ('12345678', '001', '001', '001');
        INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh) VALUES ('12345678X', '001', '001', '001', '01'),
                                                                      ('12345678', '001', '001', '001', '01');
        INSERT INTO tz_youguan (qyzzjgdm, kdbm, ygbm, ygzppath) VALUES ('12345678X', '001', '001', 'upload/images/a/x_y.jpg'),
                                                                     ('12345678', '001', '001', '../outside.jpg');
    )sql");
    for (auto f : {"upload/images/a/x_p.jpg", "upload/images/a/x_n.jpg", "upload/images/a/x_f.jpg",
                   "upload/images/a/x_y.jpg", "upload/images/a/y_p.jpg"})
        touch(f);

    // Deletes the enterprise and cascades over every child table.
    records::deleteEnterprise(db, folder.dir(), "12345678X");

    for (auto table : {"tz_qiye", "tz_kudian", "tz_cangfang", "tz_aojian", "tz_huowei", "tz_youguan"}) {
        EXPECT_EQ(count(std::string("SELECT count(*) FROM ") + table + " WHERE qyzzjgdm = '12345678X'"), 0) << table;
        EXPECT_EQ(count(std::string("SELECT count(*) FROM ") + table + " WHERE qyzzjgdm = '12345678'"), 1) << table;
    }
    for (auto f : {"x_p.jpg", "x_n.jpg", "x_f.jpg", "x_y.jpg"})
        EXPECT_FALSE(std::filesystem::exists(folder.dir() / "upload/images/a" / f)) << f;
    // y_p.jpg belongs to '12345678', so it stays.
    EXPECT_TRUE(std::filesystem::exists(folder.dir() / "upload/images/a/y_p.jpg"));
}

TEST_F(EnterpriseStore, DeletedPathsNeverLeaveTheProgramFolder)
{
    test::TempDir outside;
    const auto victim = outside.path() / "keep.jpg";
    std::ofstream(victim) << "x";
    // The file is stored both as a relative path that climbs out of the folder and as an absolute
    // path.
    const auto relative = std::filesystem::relative(victim, folder.dir()).generic_string();
    db.prepare("INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdsypath, kdqmpath) VALUES ('12345678X', '001', ?, ?)")
        .bindAll(relative, victim.string())
        .run();
    records::deleteEnterprise(db, folder.dir(), "12345678X");
    // Neither stored path may cause the file outside the folder to be deleted.
    EXPECT_TRUE(std::filesystem::exists(victim));
}

TEST_F(EnterpriseStore, ListFiltersMatchLiterally)
{
    const char* names[] = {"100%纯粮", "1000纯粮", "a_b粮库", "axb粮库", "王's \"粮\"库"};
    for (int i = 0; i < 5; ++i)
        db.prepare("INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm, lsgx) VALUES (?, ?, ?, '地方企业')")
            .bindAll("00000000" + std::to_string(i), std::string(names[i]), std::to_string(999 - i))
            .run();
    db.exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES ('000000009', 'NULL 的隶属关系', '000')");

    auto names_of = [&](const records::EnterpriseFilter& f) {
        std::vector<std::string> out;
        const auto list = records::enterpriseList(db, f);
        for (const auto& row : list.read(0, list.size()).rows)
            out.push_back(row[1]);
        return out;
    };
    using V = std::vector<std::string>;
    // "0%" matches only a literal percent sign. "1000纯粮" contains "0" but not "0%", so it is left
    // out.
    EXPECT_EQ(names_of({.qymc = "0%"}), V{"100%纯粮"});
    EXPECT_EQ(names_of({.qymc = "a_b"}), V{"a_b粮库"});
    EXPECT_EQ(names_of({.qymc = "'s \"粮"}), V{"王's \"粮\"库"});
    // Text that looks like SQL is matched literally and finds nothing.
    EXPECT_EQ(names_of({.qymc = "\" OR 1=1 --"}), V{});
    // Empty filters keep rows whose filtered columns are NULL; rows come by xzqhdm.
    EXPECT_EQ(names_of({}), (V{"NULL 的隶属关系", "王's \"粮\"库", "axb粮库", "a_b粮库", "1000纯粮", "100%纯粮"}));
    // "地方" matches part of lsgx, and the row with a NULL lsgx drops out once the filter is not
    // empty.
    EXPECT_EQ(names_of({.lsgx = "地方"}).size(), 5u);

    db.exec("UPDATE tz_qiye SET cfzcr = 8000 WHERE qyzzjgdm = '000000000'");
    const auto row = records::enterpriseList(db, {.qymc = "100%"}).read(0, 1).rows.at(0);
    // A list row has eight cells, with NULL shown as "" and cfzcr as the text "8000".
    EXPECT_EQ(row, (std::vector<std::string>{"000000000", "100%纯粮", "", "", "", "地方企业", "8000", ""}));
}

// The list reads its rows a page at a time by record number: pages across the
// list's order (not the table's), a short last page, nothing past the end,
// and a row deleted after the query as empty cells rather than another row.
TEST_F(EnterpriseStore, ListReadsPagesInListOrder)
{
    // There are 250 rows, but xzqhdm takes only seven values, so list order differs from code
    // order and ties are broken by code.
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250)"
            " INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) SELECT printf('%09d', i), 'E' || i,"
            " printf('%06d', 1000 - i % 7) FROM n");
    const auto list = records::enterpriseList(db);
    ASSERT_EQ(list.size(), 250u);
    std::vector<std::string> expected;
    auto ordered = db.prepare("SELECT qyzzjgdm FROM tz_qiye ORDER BY xzqhdm, qyzzjgdm");
    while (ordered.step())
        expected.push_back(ordered.text(0));

    std::vector<std::string> paged;
    for (std::size_t first = 0; first < list.size(); first += 100)
        for (const auto& row : list.read(first, 100).rows)
            paged.push_back(row[0]);
    EXPECT_EQ(paged, expected);
    // Rows 200 to 249 make a short last page of 50.
    EXPECT_EQ(list.read(200, 100).rows.size(), 50u);
    EXPECT_TRUE(list.read(250, 100).empty());

    // The delete happens after the list was built, and the list keeps the order it captured.
    db.prepare("DELETE FROM tz_qiye WHERE qyzzjgdm = ?").bind(1, expected[1]).run();
    const auto rows = list.read(0, 3).rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], expected[0]);
    // The deleted row reads as eight empty cells, so the rows after it keep their positions.
    EXPECT_EQ(rows[1], std::vector<std::string>(8));
    EXPECT_EQ(rows[2][0], expected[2]);
}

} // namespace
