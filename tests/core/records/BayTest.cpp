/*
 * Tests the bay and position validators and the bay store. Each validator returns the first
 * failing check as a FieldFailure naming the blamed edit box, or nothing when the input passes.
 * The store functions save, list and delete bays and their positions, always scoped by a
 * WarehouseOfBays. Saving a new bay also creates its first position.
 */
#include "records/BaysAndPositions.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace veltora;
using records::FieldFailure;
using records::MessageIcon;

namespace {

// Every validator failure here shares the input-error title and the Information icon, so only the
// message and the blamed field differ between cases.
FieldFailure failure(const char* message, const char* field)
{
    return {message, "输入错误提示", MessageIcon::Information, field};
}

} // namespace

TEST(BayChecks, CodesAndNamesInOrder)
{
    // Checks run in a fixed order. The name is checked first, and a name of one space counts as
    // empty, so it is reported even though the code is also empty.
    EXPECT_EQ(records::checkBayFields(" ", ""), failure("请输入廒间名称", "Edit1"));
    EXPECT_EQ(records::checkBayFields("一号廒间", " "), failure("请输入廒间编号", "Edit2"));
    // The code length must be exactly three, and this is checked before the value. "01" fails on
    // length, while "000" passes length and then fails as lower than 001.
    EXPECT_EQ(records::checkBayFields("一号廒间", "01"), failure("廒间编号应为三位", "Edit2"));
    EXPECT_EQ(records::checkBayFields("一号廒间", "000"), failure("廒间编号无效，廒间编号从001开始", "Edit2"));
    EXPECT_FALSE(records::checkBayFields("一号廒间", "002"));

    // A missing bay is checked before the position name and code. No edit box is blamed, so the
    // field is empty.
    EXPECT_EQ(records::checkPositionFields("", "", ""), failure("请选择廒间", ""));
    EXPECT_EQ(records::checkPositionFields("001", "", "01"), failure("请输入货位名称", "Edit4"));
    EXPECT_EQ(records::checkPositionFields("001", "甲", ""), failure("请输入货位编号", "Edit5"));
    // Position codes follow the same pattern as bay codes, with two digits instead of three: "1"
    // fails on length and "00" fails as lower than 01.
    EXPECT_EQ(records::checkPositionFields("001", "甲", "1"), failure("货位编号应为二位", "Edit5"));
    EXPECT_EQ(records::checkPositionFields("001", "甲", "00"), failure("货位编号无效，货位编号从01开始", "Edit5"));
    EXPECT_FALSE(records::checkPositionFields("001", "甲", "02"));
}

namespace {

// Each test gets a fresh database. The warehouse scope w is shared by every store call unless a
// test builds another one.
struct BayStoreTest : ::testing::Test {
    test::TestFolder folder;
    db::Database& db = folder.db();
    records::WarehouseOfBays w{"12345678X", "001", "001"};

    // Runs a single-value query; a query that returns no row fails the test.
    std::int64_t count(const char* sql)
    {
        auto s = db.prepare(sql);
        EXPECT_TRUE(s.step());
        return s.integer(0);
    }
};

} // namespace

TEST_F(BayStoreTest, NewBayGetsPositionOneAndExistingBayIsOverwritten)
{
    // saveBay returns true when it inserts a new bay and false when it overwrites an existing one.
    EXPECT_TRUE(records::saveBay(db, w, "002", "二号廒间", "北侧"));
    auto bays = records::listBays(db, w);
    ASSERT_EQ(bays.rows.size(), 1u);
    // Column 0 of each listed row is left out of the comparison; the rest is name, code and
    // remark.
    EXPECT_EQ(std::vector<std::string>(bays.rows[0].begin() + 1, bays.rows[0].end()),
              (std::vector<std::string>{"二号廒间", "002", "北侧"}));
    // A new bay gets position "01" automatically, named after the bay and with an empty remark.
    auto positions = records::listPositions(db, w, "002");
    ASSERT_EQ(positions.rows.size(), 1u);
    EXPECT_EQ(std::vector<std::string>(positions.rows[0].begin() + 1, positions.rows[0].end()),
              (std::vector<std::string>{"002", "二号廒间", "01", ""}));
    // An insert leaves xgsj NULL; only an overwrite fills it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tz_aojian WHERE xgsj IS NULL"), 1);

    // Overwriting replaces the name and stores the empty remark as '', not NULL. It neither adds a
    // second bay row nor creates another position.
    EXPECT_FALSE(records::saveBay(db, w, "002", "改名廒间", ""));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tz_aojian"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tz_huowei"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tz_aojian WHERE ajmc = '改名廒间' AND remark = '' AND xgsj IS NOT NULL"), 1);
}

TEST_F(BayStoreTest, PositionsSaveUpdateAndDelete)
{
    records::saveBay(db, w, "001", "一号廒间", "");
    // savePosition follows the same true-on-insert, false-on-overwrite rule as saveBay.
    EXPECT_TRUE(records::savePosition(db, w, "001", "02", "二号货位", "备"));
    EXPECT_FALSE(records::savePosition(db, w, "001", "02", "改名货位", ""));
    auto positions = records::listPositions(db, w, "001");
    // The automatic position 01 comes first and the saved 02 second, so rows[1] holds the renamed
    // 02.
    ASSERT_EQ(positions.rows.size(), 2u);
    EXPECT_EQ(positions.rows[1][2], "改名货位");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tz_huowei WHERE hwbh = '02' AND xgsj IS NOT NULL"), 1);

    records::deletePosition(db, w, "001", "01");
    EXPECT_EQ(records::listPositions(db, w, "001").rows.size(), 1u);
    // Without a bay the deletion matches nothing.
    records::deletePosition(db, w, "", "02");
    EXPECT_EQ(records::listPositions(db, w, "001").rows.size(), 1u);
}

TEST_F(BayStoreTest, DeletingABayRemovesItsPositionsOnly)
{
    records::saveBay(db, w, "001", "一号廒间", "");
    records::saveBay(db, w, "002", "二号廒间", "");
    records::savePosition(db, w, "002", "02", "货位", "");
    // This scope shares the first two codes with w and differs only in the third, and it reuses
    // bay code 002, so the delete must tell the two apart by the full scope.
    records::WarehouseOfBays other{"12345678X", "001", "002"};
    records::saveBay(db, other, "002", "他仓廒间", "");

    records::deleteBay(db, w, "002");
    EXPECT_EQ(records::listBays(db, w).rows.size(), 1u);
    // Deleting a bay also removes its automatic position.
    EXPECT_TRUE(records::listPositions(db, w, "002").empty());
    EXPECT_EQ(records::listPositions(db, w, "001").rows.size(), 1u);
    // The same bay code under the other warehouse keeps its position.
    EXPECT_EQ(records::listPositions(db, other, "002").rows.size(), 1u);
}
