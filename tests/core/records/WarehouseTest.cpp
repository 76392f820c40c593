/*
 * Tests the warehouse record layer against the rules it enforces and the rows it writes. A
 * parameterised table starts each case from validWarehouse(), applies one edit and compares the
 * first failure from checkWarehouseFields, or expects none. A fixture backed by a TestFolder
 * database drives saveWarehouse, loadWarehouse, deleteWarehouse, listWarehouses and
 * nextFreeDepotChildCode, then reads the tables back with plain SQL. Every store test depends on
 * SetUp seeding enterprise '12345678X' and depot '001' before its first save. A last table runs
 * the single-code checks on their own.
 */
#include "records/CodeChecks.h"
#include "records/CoordinateCipher.h"
#include "records/FieldText.h"
#include "records/WarehouseFields.h"
#include "records/WarehouseStore.h"
#include "support/TestFolder.h"

#include "RecordSamples.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

using namespace veltora;
using records::FieldFailure;
using records::MessageIcon;
using records::WarehouseFields;

using test::validWarehouse;

namespace {

// One row of the check table. When message is empty the record must pass and field and icon are
// not compared.
struct CheckCase {
    const char* name;
    void (*edit)(WarehouseFields&);
    const char* message; // "" when the fields pass
    const char* field;
    MessageIcon icon;
};

// The cases pin the order and bounds of the checks. "name before code" blanks both cfmc and cfbm
// yet expects the cfmc message, so the name is checked first. Values of blanks only count as
// missing. The year rows fix an inclusive range, 1900 and 2099 passing and 1899 and 2100 failing.
// The remark rows fix the five-character minimum: four fail and five pass. The jd rows show a
// short remark does not hide a badly formed coordinate, and ".390000" passes with no digit before
// the point.
const CheckCase kCheckCases[] = {
    {"valid", [](WarehouseFields&) {}, "", "", MessageIcon::Information},
    {"no name", [](WarehouseFields& f) { f.cfmc = "  "; }, "请输入仓房名称", "CFMC", MessageIcon::Information},
    {"name before code", [](WarehouseFields& f) { f.cfmc = ""; f.cfbm = ""; }, "请输入仓房名称", "CFMC", MessageIcon::Information},
    {"no code", [](WarehouseFields& f) { f.cfbm = " "; }, "请输入仓房编号", "CFBM", MessageIcon::Information},
    {"code 1", [](WarehouseFields& f) { f.cfbm = "1"; }, "仓房编号长度应为3位", "CFBM", MessageIcon::Warning},
    {"code 0001", [](WarehouseFields& f) { f.cfbm = "0001"; }, "仓房编号长度应为3位", "CFBM", MessageIcon::Warning},
    {"code 000", [](WarehouseFields& f) { f.cfbm = "000"; }, "仓房编号无效，仓房编号从001开始！", "CFBM", MessageIcon::Warning},
    {"no year", [](WarehouseFields& f) { f.jsnd = ""; }, "请输入建设年份", "JSND", MessageIcon::Warning},
    {"year 199", [](WarehouseFields& f) { f.jsnd = "199"; }, "建设年份长度应为4位", "JSND", MessageIcon::Warning},
    {"year 1899", [](WarehouseFields& f) { f.jsnd = "1899"; }, "建设年份无效", "JSND", MessageIcon::Warning},
    {"year 1900", [](WarehouseFields& f) { f.jsnd = "1900"; }, "", "", MessageIcon::Information},
    {"year 2099", [](WarehouseFields& f) { f.jsnd = "2099"; }, "", "", MessageIcon::Information},
    {"year 2100", [](WarehouseFields& f) { f.jsnd = "2100"; }, "建设年份无效", "JSND", MessageIcon::Warning},
    {"no type", [](WarehouseFields& f) { f.cflx = {}; }, "请输入仓房类型 ", "CFLX", MessageIcon::Information},
    {"no floor", [](WarehouseFields& f) { f.cfjgDm = {}; }, "请输入仓房地面结构", "CFJG_DM", MessageIcon::Information},
    {"no wall", [](WarehouseFields& f) { f.cfjgQt = {}; }, "请输入仓房墙体结构", "CFJG_QT", MessageIcon::Information},
    {"no roof", [](WarehouseFields& f) { f.cfjgWd = {}; }, "请输入仓房屋顶结构", "CFJG_WD", MessageIcon::Information},
    {"no capacity", [](WarehouseFields& f) { f.shjcr = " "; }, "请输入实际仓容", "SHJCR", MessageIcon::Information},
    {"no business", [](WarehouseFields& f) { f.zyyw = {}; }, "请输入主要业务", "ZYYW", MessageIcon::Information},
    {"no status", [](WarehouseFields& f) { f.cfzt = {}; }, "请输入仓房状态", "CFZT", MessageIcon::Information},
    {"no use", [](WarehouseFields& f) { f.cfsyqk = {}; }, "请输入仓房使用情况", "CFSYQK", MessageIcon::Information},
    {"no photo, no remark", [](WarehouseFields& f) { f.remark = "  "; },
     "仓房照片未上传，请在备注栏中填写理由！", "REMARK", MessageIcon::Information},
    {"no photo, four characters", [](WarehouseFields& f) { f.remark = "尚未拍摄"; },
     "备注信息长度5-20个汉字！", "REMARK", MessageIcon::Information},
    {"no photo, five characters", [](WarehouseFields& f) { f.remark = "仍未曾拍摄"; }, "", "", MessageIcon::Information},
    {"no photo, five emoji", [](WarehouseFields& f) { f.remark = "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"; },
     "备注信息长度5-20个汉字！", "REMARK", MessageIcon::Information},
    {"no photo, nine ASCII and a blank", [](WarehouseFields& f) { f.remark = "abcdefghi "; }, "", "", MessageIcon::Information},
    {"photo without position, no remark",
     [](WarehouseFields& f) { f.photoName = "a.jpg"; f.remark = ""; },
     "仓房照片中不含经纬度信息，请在备注栏中填写理由！", "REMARK", MessageIcon::Information},
    {"photo without position, four characters",
     [](WarehouseFields& f) { f.photoName = "a.jpg"; f.remark = "尚未定位"; },
     "备注信息长度5-20个汉字！", "REMARK", MessageIcon::Information},
    {"photo with position, no remark",
     [](WarehouseFields& f) { f.photoName = "a.jpg"; f.remark = ""; f.jd = "116.390000"; f.wd = "39.900000"; },
     "", "", MessageIcon::Information},
    {"photo, one coordinate, short remark: the coordinate is still checked",
     [](WarehouseFields& f) { f.photoName = "a.jpg"; f.remark = "短"; f.jd = "116.39"; },
     "请输入正确的经度，小数点后保留6位！", "JD", MessageIcon::Information},
    {"photo, one coordinate, short remark",
     [](WarehouseFields& f) { f.photoName = "a.jpg"; f.remark = "短"; f.jd = "116.390000"; }, "", "",
     MessageIcon::Information},
    {"longitude 116.39", [](WarehouseFields& f) { f.jd = "116.39"; },
     "请输入正确的经度，小数点后保留6位！", "JD", MessageIcon::Information},
    {"longitude 116.390000", [](WarehouseFields& f) { f.jd = "116.390000"; }, "", "", MessageIcon::Information},
    {"longitude .390000", [](WarehouseFields& f) { f.jd = ".390000"; }, "", "", MessageIcon::Information},
    {"latitude 39.9", [](WarehouseFields& f) { f.wd = "39.9"; },
     "请输入正确的纬度，小数点后保留6位！", "WD", MessageIcon::Information},
};

// gtest calls this to print a parameter, so a failing case is reported by its name rather than as
// raw struct bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class WarehouseChecks : public ::testing::TestWithParam<CheckCase> {};

} // namespace

TEST_P(WarehouseChecks, FirstFailureWins)
{
    const auto& c = GetParam();
    WarehouseFields f = validWarehouse();
    c.edit(f);
    // The check stops at the first failing field, so each case reports exactly one failure.
    auto result = records::checkWarehouseFields(f);
    if (*c.message == '\0') {
        // The streamed message is evaluated only when the expectation fails, that is, when result
        // does hold a failure, so the dereference is reached only then.
        EXPECT_FALSE(result) << result->message;
        return;
    }
    ASSERT_TRUE(result);
    // The title is derived from the icon: Warning takes one title and every other icon the other,
    // so the table stores only the icon.
    const char* title = c.icon == MessageIcon::Warning ? "操作提示" : "输入错误提示";
    // Compares the whole FieldFailure, so message, title, icon and field name must all match.
    EXPECT_EQ(*result, (FieldFailure{c.message, title, c.icon, c.field}));
}

// gtest test names may hold only letters, digits and underscores, so every other byte becomes '_'.
// For example, "code 0001" becomes "code_0001". Two case names that map to the same text would
// collide.
INSTANTIATE_TEST_SUITE_P(Table, WarehouseChecks, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) {
                             std::string n;
                             for (char ch : std::string(info.param.name))
                                 n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

namespace {

// Each test gets a fresh folder and database; db refers to the folder's database, so folder must
// be declared first.
struct WarehouseStoreTest : ::testing::Test {
    test::TestFolder folder;
    db::Database& db = folder.db();

    // Seeds the enterprise and depot that every saved warehouse and every total in these tests
    // belongs to.
    void SetUp() override
    {
        db.exec(R"sql(
            INSERT INTO tz_qiye (qyzzjgdm, qymc) VALUES ('12345678X', '甲');
            INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm) VALUES ('12345678X', '001', '东库', '110101');
        )sql");
    }

    // Saves with `photoPath` as the stored photo; true for an insert.
    bool save(WarehouseFields f, const std::string& photoPath)
    {
        f.photoPath = photoPath;
        // The result's inserted flag is the only way these tests tell an insert from an update of
        // the same code.
        return records::saveWarehouse(db, {folder.dir(), {}}, f).inserted;
    }
    // Returns an optional so that a NULL column compares equal to std::nullopt. The EXPECT on step
    // flags a query that returns no row.
    std::optional<std::int64_t> number(const std::string& sql)
    {
        auto s = db.prepare(sql);
        EXPECT_TRUE(s.step());
        return s.optInteger(0);
    }
    std::string text(const std::string& sql)
    {
        auto s = db.prepare(sql);
        EXPECT_TRUE(s.step());
        return s.text(0);
    }
};

} // namespace

TEST_F(WarehouseStoreTest, NewWarehouseGetsFirstBayAndPositionAndUpdateAddsNothing)
{
    auto f = validWarehouse();
    EXPECT_TRUE(save(f, ""));
    // A new warehouse also gets bay 001 and position 01 under it.
    EXPECT_EQ(text("SELECT ajbh || '/' || ajmc FROM tz_aojian"), "001/一号仓");
    EXPECT_EQ(text("SELECT ajbh || hwbh || '/' || hwmc FROM tz_huowei"), "00101/一号仓");
    // xgsj stays NULL on insert.
    EXPECT_EQ(text("SELECT COALESCE(xgsj, 'none') FROM tz_cangfang"), "none");

    f.cfmc = "改名仓";
    f.shjcr = "7000";
    // The same code saved again is an update: the counts stay at one, so an update adds no second
    // bay or position.
    EXPECT_FALSE(save(f, ""));
    EXPECT_EQ(number("SELECT COUNT(*) FROM tz_cangfang"), 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM tz_aojian"), 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM tz_huowei"), 1);
    EXPECT_EQ(text("SELECT cfmc FROM tz_cangfang"), "改名仓");
    // Only the update writes xgsj, as text 19 characters long.
    EXPECT_EQ(text("SELECT length(xgsj) FROM tz_cangfang"), "19");
}

TEST_F(WarehouseStoreTest, EmptyNumbersAreStoredAsZeroAndCoordinatesEnciphered)
{
    auto f = validWarehouse();
    f.jd = "116.390000";
    ASSERT_TRUE(save(f, "upload/images/a.jpg"));
    auto s = db.prepare("SELECT sjcr, cncd, cnkd, ykgd, cnzj, zlxgd, cfjd, cfwd, szbj, cfzppath FROM tz_cangfang");
    ASSERT_TRUE(s.step());
    // The first six selected columns must be stored as 0.0, not NULL.
    for (int c = 0; c < 6; ++c) {
        EXPECT_FALSE(s.isNull(c)) << c;
        EXPECT_EQ(s.real(c), 0.0) << c;
    }
    EXPECT_EQ(s.text(6), records::EncryptToHex("116.390000", records::kWarehouseLongitudeKey));
    // Ten characters of input give 32 hex digits, which is 16 bytes, or two 8-byte blocks. The
    // empty field below gives 16 hex digits.
    EXPECT_EQ(s.text(6).size(), 32u);
    // An empty field is enciphered too: one zero block.
    EXPECT_EQ(s.text(7).size(), 16u);
    EXPECT_EQ(s.text(7), records::EncryptToHex("", records::kWarehouseLatitudeKey));
    EXPECT_EQ(s.integer(8), 0);
    EXPECT_EQ(s.text(9), "upload/images/a.jpg");

    // Warehouses are keyed by enterprise code, depot code and warehouse code.
    auto loaded = records::loadWarehouse(db, {"12345678X", "001", "001"});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->jd.text, "116.390000");
    EXPECT_FALSE(loaded->wd.text); // empty: the field keeps what it shows
    EXPECT_EQ(loaded->fields.photoPath, "upload/images/a.jpg");
    // cflx loads back as its code paired with its label.
    EXPECT_EQ(loaded->fields.cflx, (records::Choice{"01", "平房仓"}));
}

TEST_F(WarehouseStoreTest, CoordinateThatIsNotANumberLoadsEmptyAndFlagged)
{
    ASSERT_TRUE(save(validWarehouse(), ""));
    // cfjd gets the cipher of text that is not a number. cfwd gets plain "39.9", which is not
    // valid hex and so is read back as it stands.
    db.prepare("UPDATE tz_cangfang SET cfjd = ?, cfwd = ?")
        .bindAll(records::EncryptToHex("东经", records::kWarehouseLongitudeKey), "39.9")
        .run();
    auto loaded = records::loadWarehouse(db, {"12345678X", "001", "001"});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->jd.text, "");
    EXPECT_TRUE(loaded->jd.unreadable);
    // Plain text that is not hexadecimal comes back unchanged and is a number.
    EXPECT_EQ(loaded->wd.text, "39.900000");
    EXPECT_FALSE(loaded->wd.unreadable);
}

TEST_F(WarehouseStoreTest, OverwriteQuestionOnlyForSameCodeUnderAnotherName)
{
    auto f = validWarehouse();
    // No stored row yet, so there is nothing to overwrite.
    EXPECT_FALSE(records::warehouseOverwriteNeedsQuestion(db, f));
    save(f, "");
    EXPECT_FALSE(records::warehouseOverwriteNeedsQuestion(db, f));
    f.cfmc = " 二号仓 ";
    // Code 001 is now stored under another name, so the save must ask first.
    EXPECT_TRUE(records::warehouseOverwriteNeedsQuestion(db, f));
    f.cfbm = "002";
    // Code 002 is not stored, so no question is needed.
    EXPECT_FALSE(records::warehouseOverwriteNeedsQuestion(db, f));
}

// Warehouse 001 is saved with jsjcw and qtjs set. Warehouse 002 has only jsjcw and a capacity of
// 3000, so 001 must contribute the other 5000 of the 8000 total.
TEST_F(WarehouseStoreTest, TotalsFollowSavesAndTheLastDeleteLeavesNull)
{
    auto f = validWarehouse();
    f.jsjcw = f.qtjs = true;
    save(f, "");
    f.cfbm = "002";
    f.cfmc = "二号仓";
    f.shjcr = "3000";
    f.qtjs = false;
    save(f, "");
    EXPECT_EQ(number("SELECT cfzcr FROM tz_kudian"), 8000);
    EXPECT_EQ(number("SELECT jsjcw FROM tz_kudian"), 2);
    EXPECT_EQ(number("SELECT qt FROM tz_kudian"), 1);
    EXPECT_EQ(number("SELECT cfzcr FROM tz_qiye"), 8000);

    // Deleting 001 takes its 5000 out of the total (8000 - 5000 = 3000) and drops qt to 0, since
    // only 001 had qtjs.
    records::deleteWarehouse(db, folder.dir(), {"12345678X", "001", "001"});
    EXPECT_EQ(number("SELECT cfzcr FROM tz_kudian"), 3000);
    EXPECT_EQ(number("SELECT qt FROM tz_qiye"), 0);
    records::deleteWarehouse(db, folder.dir(), {"12345678X", "001", "002"});
    // Once the last warehouse is deleted the totals become NULL rather than 0, and its bays and
    // positions go with it.
    EXPECT_EQ(number("SELECT cfzcr FROM tz_kudian"), std::nullopt);
    EXPECT_EQ(number("SELECT jsjcw FROM tz_qiye"), std::nullopt);
    EXPECT_EQ(number("SELECT COUNT(*) FROM tz_aojian"), 0);
    EXPECT_EQ(number("SELECT COUNT(*) FROM tz_huowei"), 0);
}

TEST_F(WarehouseStoreTest, DeleteRemovesThePhotoFileButNothingOutsideTheFolder)
{
    namespace fs = std::filesystem;
    test::TempDir outside;
    fs::create_directories(folder.dir() / "upload/images/x");
    // The file must exist before the delete so that its removal can be observed.
    std::ofstream(folder.dir() / "upload/images/x/a_f.jpg") << "jpeg";
    std::ofstream(outside.path() / "keep.jpg") << "keep";
    save(validWarehouse(), "upload/images/x/a_f.jpg");
    auto second = validWarehouse();
    second.cfbm = "002";
    // A path relative to the folder that climbs out of it to reach the outside file; it is stored
    // as warehouse 002's photo.
    const auto escape = fs::relative(outside.path() / "keep.jpg", folder.dir()).string();
    save(second, escape);

    records::deleteWarehouse(db, folder.dir(), {"12345678X", "001", "001"});
    records::deleteWarehouse(db, folder.dir(), {"12345678X", "001", "002"});
    EXPECT_FALSE(fs::exists(folder.dir() / "upload/images/x/a_f.jpg"));
    EXPECT_TRUE(fs::exists(outside.path() / "keep.jpg"));
}

TEST_F(WarehouseStoreTest, NumberFieldThatIsNotANumberWritesNothing)
{
    auto f = validWarehouse();
    f.cncd = "1.2.3";
    // "1.2.3" does not parse, so the save throws before anything is written.
    EXPECT_THROW(save(f, ""), records::FieldValueError);
    EXPECT_EQ(number("SELECT COUNT(*) FROM tz_cangfang"), 0);
    // Neither a warehouse row nor its bay is left behind.
    EXPECT_EQ(number("SELECT COUNT(*) FROM tz_aojian"), 0);
}

TEST_F(WarehouseStoreTest, ListFiltersMatchLiterallyAndByPhoto)
{
    auto f = validWarehouse();
    save(f, "upload/images/a.jpg");
    f.cfbm = "002";
    // The '%' in this name lets the filter test below show that a name is matched literally, not
    // as a LIKE pattern.
    f.cfmc = "100%仓";
    save(f, "");
    f.cfbm = "003";
    f.cfmc = "无类型";
    save(f, "");
    // Warehouse 003 loses its type label so the default filter can be seen to drop it.
    db.exec("UPDATE tz_cangfang SET cflxmc = NULL WHERE cfbm = '003'");

    EXPECT_EQ(records::listWarehouses(db, "12345678X", "001").rows.size(), 3u);
    auto row = records::listWarehouses(db, "12345678X", "001").rows[0];
    // One row per warehouse, running from the depot's kdmc to the photo path and the depot's
    // xzqhdm.
    EXPECT_EQ(row, (std::vector<std::string>{"东库", "001", "一号仓", "平房仓", "已装粮", "完好可用", "5000",
                                             "upload/images/a.jpg", "110101"}));

    records::DepotChildFilter filter;
    // Every filter applies even when empty: a null label is not listed.
    EXPECT_EQ(records::listWarehouses(db, "12345678X", "001", &filter).rows.size(), 2u);
    // Matches only "100%仓". If '%' were a wildcard it would match every listed row.
    filter.name = "%";
    auto found = records::listWarehouses(db, "12345678X", "001", &filter);
    ASSERT_EQ(found.rows.size(), 1u);
    EXPECT_EQ(found.rows[0][1], "002");
    filter.name.clear();
    // Only 001 has a stored photo path.
    filter.photo = records::DepotChildFilter::Photo::With;
    EXPECT_EQ(records::listWarehouses(db, "12345678X", "001", &filter).rows.size(), 1u);
    // Of the two rows the filter keeps (003 has no label), only 002 lacks a photo.
    filter.photo = records::DepotChildFilter::Photo::Without;
    EXPECT_EQ(records::listWarehouses(db, "12345678X", "001", &filter).rows.size(), 1u);
}

TEST_F(WarehouseStoreTest, NextFreeCodeIsTheLowestUnusedOfTheDepot)
{
    const auto next = [&] { return records::nextFreeDepotChildCode(db, records::warehouseTable(), "12345678X", "001"); };
    EXPECT_EQ(next(), "001");
    // '003 ' carries a trailing blank, 'x' is not a number, and '002' belongs to depot 002.
    db.exec(R"sql(
        INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm) VALUES ('12345678X', '001', '001'), ('12345678X', '001', '003 '),
            ('12345678X', '001', 'x'), ('12345678X', '002', '002');
    )sql");
    EXPECT_EQ(next(), "002"); // the gap; another depot's 002 does not count
    db.exec("INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm) VALUES ('12345678X', '001', '002')");
    // With 001 and 002 taken, the answer skips to 004, so '003 ' counts as 003 once trimmed.
    EXPECT_EQ(next(), "004");
    // Fills codes 004 through 999 so that every three-digit code from 001 upward is taken.
    db.exec(R"sql(
        WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 999)
        INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm) SELECT '12345678X', '001', printf('%03d', i) FROM n;
    )sql");
    // No free code is returned as an empty string.
    EXPECT_EQ(next(), "");
}

// Each single-code check accepts an empty code and trims blanks (" 012 " passes). Warehouse, tank
// and bay codes need three digits and position codes two. A tank code with a letter fails as
// invalid rather than on length.
TEST(CodeChecks, LengthAndFormWhenTheFieldIsLeft)
{
    struct Case {
        records::CheckResult (*check)(const std::string&);
        const char* code;
        const char* message; // "" when accepted
    } cases[] = {
        {records::checkWarehouseCode, "", ""},
        {records::checkWarehouseCode, "01", "仓房编号长度应为3位"},
        {records::checkWarehouseCode, "000", "仓房编号无效，仓房编号从001开始！"},
        {records::checkWarehouseCode, " 012 ", ""},
        {records::checkTankCode, "1234", "油罐编号长度应为3位"},
        {records::checkTankCode, "0a1", "油罐编号无效，油罐编号从001开始"},
        {records::checkBayCode, "7", "廒间编号应为三位"},
        {records::checkBayCode, "100", ""},
        {records::checkPositionCode, "001", "货位编号应为二位"},
        {records::checkPositionCode, "00", "货位编号无效，货位编号从01开始"},
        {records::checkPositionCode, "10", ""},
    };
    for (const auto& c : cases) {
        const auto failure = c.check(c.code);
        // Only the message is compared; a case that is accepted expects an empty message.
        EXPECT_EQ(failure ? failure->message : "", c.message) << c.code;
    }
}
