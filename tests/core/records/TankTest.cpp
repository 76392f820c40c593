/*
 * Table-driven tests of the two tank validation stages, plus tests of the tank store against a
 * seeded database. `checkTankFields` returns only the first failure, with an information icon, an
 * input-error title and the field to focus. `checkTankCompleteness` returns a warning with no
 * focus field. Each table row edits a copy of `validTank` and names the message it expects.
 * `TankStoreTest` seeds an enterprise and two depots, then checks inserts versus updates, the
 * `ygzcr` totals on the depot and enterprise, the overwrite question, trimming of long stored
 * codes, NULL totals after deletion, and list filters.
 */
#include "records/CoordinateCipher.h"
#include "records/TankFields.h"
#include "records/TankStore.h"
#include "support/TestFolder.h"

#include "RecordSamples.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace veltora;
using records::FieldFailure;
using records::MessageIcon;
using records::TankFields;

using test::validTank;

namespace {

struct TankCase {
    const char* name;
    // Applied to a fresh `validTank` copy to produce the case.
    void (*edit)(TankFields&);
    const char* message; // "" when the stage passes
    // Name of the field that should receive focus; empty when no failure is expected or in the
    // second stage.
    const char* field;
};

// The first stage: information icon, input error title, focus moved.
const TankCase kFirstStage[] = {
    {"valid", [](TankFields&) {}, "", ""},
    {"no name", [](TankFields& f) { f.ygmc = " "; }, "请输入油罐名称", "YGYSBM"},
    {"no code", [](TankFields& f) { f.ygbm = ""; }, "请输入油罐编号", "YGBM"},
    {"code 000", [](TankFields& f) { f.ygbm = "000"; }, "油罐编号无效，油罐编号从001开始", "YGBM"},
    {"code 1 passes the first stage", [](TankFields& f) { f.ygbm = "1"; }, "", ""},
    {"no year", [](TankFields& f) { f.jsnd = ""; }, "请输入建设年份", "JSND"},
    {"year 1899 passes the first stage", [](TankFields& f) { f.jsnd = "1899"; }, "", ""},
    {"no size", [](TankFields& f) { f.yggg = {}; }, "请输入油罐规格", "YGGG"},
    {"no capacity", [](TankFields& f) { f.shjgr = ""; }, "请输入实际罐容", "SHJGR"},
    {"no status", [](TankFields& f) { f.ygzt = {}; }, "请输入油罐状态", "YGZT"},
    {"no use", [](TankFields& f) { f.syqk = {}; }, "请输入使用情况 ", "SYQK"},
    {"no photo, no remark", [](TankFields& f) { f.remark = ""; }, "油罐照片未上传，请在备注栏中填写理由！", "REMARK"},
    {"no photo, four characters", [](TankFields& f) { f.remark = "尚未拍摄"; }, "备注信息长度5-20个汉字！", "REMARK"},
    {"no photo, five characters", [](TankFields& f) { f.remark = "仍未曾拍摄"; }, "", ""},
    // Characters outside GBK help no remark reach its five characters.
    {"no photo, four characters and an emoji", [](TankFields& f) { f.remark = "尚未拍摄\xF0\x9F\x98\x80"; },
     "备注信息长度5-20个汉字！", "REMARK"},
    {"photo without position", [](TankFields& f) { f.photoName = "y.jpg"; f.remark = ""; f.wd = "39.900000"; },
     "油罐照片中不含经纬度信息，请在备注栏中填写理由！", "REMARK"},
    {"photo, no position, short remark", [](TankFields& f) { f.photoName = "y.jpg"; f.remark = "无"; },
     "备注信息长度5-20个汉字！", "REMARK"},
    {"longitude 116.39", [](TankFields& f) { f.jd = "116.39"; }, "请输入正确的经度，小数点后保留6位！", "JD"},
    {"longitude .390000", [](TankFields& f) { f.jd = ".390000"; }, "", ""},
    {"latitude 7 decimals", [](TankFields& f) { f.wd = "39.9000001"; }, "请输入正确的纬度，小数点后保留6位！", "WD"},
    {"no business comes last", [](TankFields& f) { f.zyyw = {}; f.jd = "1"; }, "请输入正确的经度，小数点后保留6位！", "JD"},
    {"no business", [](TankFields& f) { f.zyyw = {}; }, "请输入主要业务 ", "ZYYW"},
};

// The second stage after the overwrite question: warning icon, no focus.
const TankCase kSecondStage[] = {
    {"valid", [](TankFields&) {}, "", ""},
    {"no enterprise", [](TankFields& f) { f.qyzzjgdm = ""; }, "请将信息填写完整！", ""},
    {"enterprise of 8", [](TankFields& f) { f.qyzzjgdm = "12345678"; }, "组织机构代码长度应为9位！", ""},
    {"depot of 2", [](TankFields& f) { f.kdbm = "01"; }, "库区编号长度应为3位！", ""},
    {"code of 1", [](TankFields& f) { f.ygbm = "1"; }, "油管编号长度应为3位！", ""},
    {"code of 2", [](TankFields& f) { f.ygbm = "12"; }, "油管编号长度应为3位！", ""},
    {"year of 3", [](TankFields& f) { f.jsnd = "199"; }, "建筑年份长度应为4位！", ""},
    {"year 1899", [](TankFields& f) { f.jsnd = "1899"; }, "建筑年份无效！", ""},
    {"year 1900", [](TankFields& f) { f.jsnd = "1900"; }, "", ""},
    {"year 2099", [](TankFields& f) { f.jsnd = "2099"; }, "", ""},
    {"year 2100", [](TankFields& f) { f.jsnd = "2100"; }, "建筑年份无效！", ""},
};

void PrintTo(const TankCase& c, std::ostream* os) { *os << c.name; }

// Replaces every non-alphanumeric byte with '_', so "code 000" becomes "code_000". The cast to
// `unsigned char` keeps `isalnum` in its defined range.
std::string caseName(const ::testing::TestParamInfo<TankCase>& info)
{
    std::string n;
    for (char ch : std::string(info.param.name))
        n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
}

class TankFirstStage : public ::testing::TestWithParam<TankCase> {};
class TankSecondStage : public ::testing::TestWithParam<TankCase> {};

} // namespace

TEST_P(TankFirstStage, FirstFailureWins)
{
    auto f = validTank();
    GetParam().edit(f);
    auto result = records::checkTankFields(f);
    if (*GetParam().message == '\0') {
        // The streamed `result->message` is only evaluated when the assertion fails, which is
        // exactly when `result` holds a failure.
        EXPECT_FALSE(result) << result->message;
        return;
    }
    ASSERT_TRUE(result);
    // The whole failure must match: message, title, icon and focus field.
    EXPECT_EQ(*result, (FieldFailure{GetParam().message, "输入错误提示", MessageIcon::Information, GetParam().field}));
}

TEST_P(TankSecondStage, FirstFailureWins)
{
    auto f = validTank();
    GetParam().edit(f);
    auto result = records::checkTankCompleteness(f);
    if (*GetParam().message == '\0') {
        EXPECT_FALSE(result) << result->message;
        return;
    }
    ASSERT_TRUE(result);
    // The second stage always uses the warning title and icon, with no focus field.
    EXPECT_EQ(*result, (FieldFailure{GetParam().message, "操作提示", MessageIcon::Warning, ""}));
}

INSTANTIATE_TEST_SUITE_P(Table, TankFirstStage, ::testing::ValuesIn(kFirstStage), caseName);
INSTANTIATE_TEST_SUITE_P(Table, TankSecondStage, ::testing::ValuesIn(kSecondStage), caseName);

namespace {

struct TankStoreTest : ::testing::Test {
    test::TestFolder folder;
    db::Database& db = folder.db();

    void SetUp() override
    {
        // Two depots in region 110101 let the totals be checked per depot and summed per
        // enterprise.
        db.exec(R"sql(
            INSERT INTO tz_qiye (qyzzjgdm, qymc) VALUES ('12345678X', '甲');
            INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm) VALUES ('12345678X', '001', '东库', '110101'),
                                                                  ('12345678X', '002', '西库', '110101');
        )sql");
    }

    // Saves with `photoPath` as the stored photo; true for an insert.
    bool save(records::TankFields f, const std::string& photoPath)
    {
        // `f` is taken by value, so setting `photoPath` does not change the caller's fields. The
        // `PhotoPlace` is given an empty second part and no photo is passed, so `photoPath` is
        // stored as it stands.
        f.photoPath = photoPath;
        return records::saveTank(db, {folder.dir(), {}}, f).inserted;
    }
    std::optional<std::int64_t> number(const std::string& sql)
    {
        auto s = db.prepare(sql);
        EXPECT_TRUE(s.step());
        // `optInteger` gives `nullopt` for NULL; a query returning no row is recorded as a failure
        // by the check above.
        return s.optInteger(0);
    }
};

} // namespace

TEST_F(TankStoreTest, SaveUpdateLoadAndTotals)
{
    auto f = validTank();
    f.wd = "39.900000";
    f.cwzz = f.qtzz = true;
    // Trace: tank 001 (800) and tank 002 (200) in depot 001 give 1000; tank 002 in depot 002 gives
    // 200; the enterprise total is 1200.
    EXPECT_TRUE(save(f, "upload/images/y.jpg"));
    f.ygbm = "002";
    f.shjgr = "200";
    EXPECT_TRUE(save(f, ""));
    f.kdbm = "002";
    EXPECT_TRUE(save(f, ""));
    EXPECT_EQ(number("SELECT ygzcr FROM tz_kudian WHERE kdbm = '001'"), 1000);
    EXPECT_EQ(number("SELECT ygzcr FROM tz_kudian WHERE kdbm = '002'"), 200);
    EXPECT_EQ(number("SELECT ygzcr FROM tz_qiye"), 1200);

    f.ygmc = "改名罐";
    f.shjgr = "300";
    // Same key as the last save, so this is an update: depot 002 becomes 300, the enterprise
    // becomes 1000 + 300 = 1300, and only the updated row gets `xgsj`.
    EXPECT_FALSE(save(f, ""));
    EXPECT_EQ(number("SELECT COUNT(*) FROM tz_youguan"), 3);
    EXPECT_EQ(number("SELECT ygzcr FROM tz_qiye"), 1300);
    EXPECT_EQ(number("SELECT COUNT(*) FROM tz_youguan WHERE xgsj IS NOT NULL"), 1);

    auto s = db.prepare("SELECT sjgr, zj, zygd, zgd, ygjd, ygwd, cwzz, qtzz, jrzz FROM tz_youguan WHERE ygbm = '001'");
    ASSERT_TRUE(s.step());
    // These four numeric columns, left empty in `validTank`, are stored as 0.0 rather than NULL.
    for (int c = 0; c < 4; ++c) {
        EXPECT_FALSE(s.isNull(c));
        EXPECT_EQ(s.real(c), 0.0);
    }
    // An empty longitude is still stored encrypted, as the ciphertext of the empty string.
    EXPECT_EQ(s.text(4), records::EncryptToHex("", records::kTankLongitudeKey));
    EXPECT_EQ(s.text(5), records::EncryptToHex("39.900000", records::kTankLatitudeKey));
    EXPECT_EQ(s.integer(6), 1);
    EXPECT_EQ(s.integer(7), 1);
    EXPECT_EQ(s.integer(8), 0);

    auto loaded = records::loadTank(db, {"12345678X", "001", "001"});
    ASSERT_TRUE(loaded);
    // The empty stored longitude loads back with no text.
    EXPECT_FALSE(loaded->jd.text);
    EXPECT_EQ(loaded->wd.text, "39.900000");
    EXPECT_EQ(loaded->fields.photoPath, "upload/images/y.jpg");
    EXPECT_EQ(loaded->fields.yggg, (records::Choice{"02", "500-1000吨"}));
    EXPECT_TRUE(loaded->fields.cwzz);
}

TEST_F(TankStoreTest, OverwriteQuestionAndLongStoredCode)
{
    auto f = validTank();
    save(f, "");
    // Saving identical fields needs no question; changing the name does.
    EXPECT_FALSE(records::tankOverwriteNeedsQuestion(db, f));
    f.ygmc = "别的罐";
    EXPECT_TRUE(records::tankOverwriteNeedsQuestion(db, f));

    db.exec("INSERT INTO tz_youguan (qyzzjgdm, kdbm, ygbm, ygmc) VALUES ('12345678X', '001', '12345', '长码罐')");
    auto loaded = records::loadTank(db, {"12345678X", "001", "12345"});
    ASSERT_TRUE(loaded);
    // A five-character stored code loads back as its last three characters, "12345" becoming
    // "345".
    EXPECT_EQ(loaded->fields.ygbm, "345");
}

TEST_F(TankStoreTest, DeletingTheLastTankLeavesNullTotals)
{
    save(validTank(), "");
    records::deleteTank(db, folder.dir(), {"12345678X", "001", "001"});
    EXPECT_EQ(number("SELECT COUNT(*) FROM tz_youguan"), 0);
    // After the only tank is deleted, both totals become NULL, not 0.
    EXPECT_EQ(number("SELECT ygzcr FROM tz_kudian WHERE kdbm = '001'"), std::nullopt);
    EXPECT_EQ(number("SELECT ygzcr FROM tz_qiye"), std::nullopt);
}

TEST_F(TankStoreTest, ListWithFilters)
{
    auto f = validTank();
    save(f, "upload/images/y.jpg");
    f.ygbm = "002";
    f.ygmc = "二号_罐";
    save(f, "");
    auto all = records::listTanks(db, "12345678X", "001");
    ASSERT_EQ(all.rows.size(), 2u);
    EXPECT_EQ(all.rows[0], (std::vector<std::string>{"东库", "001", "一号罐", "500-1000吨", "已装油", "完好可用", "800",
                                                     "upload/images/y.jpg", "110101"}));
    records::DepotChildFilter filter;
    filter.name = "_";
    // Only "二号_罐" matches, so '_' is matched literally rather than as a LIKE wildcard that would
    // match "一号罐" too.
    ASSERT_EQ(records::listTanks(db, "12345678X", "001", &filter).rows.size(), 1u);
    filter.name.clear();
    // The Without filter keeps only tank 002, which was saved with an empty photo path.
    filter.photo = records::DepotChildFilter::Photo::Without;
    auto without = records::listTanks(db, "12345678X", "001", &filter);
    ASSERT_EQ(without.rows.size(), 1u);
    EXPECT_EQ(without.rows[0][1], "002");
}
