/*
 * Checks that deleteDepotChildren removes the tz_cangfang, tz_aojian, tz_huowei and tz_youguan
 * rows of one enterprise's depot, along with the photo files those rows name. Rows of another
 * depot of the same enterprise, and of an enterprise whose code is a prefix of this one, must
 * survive.
 */
#include "records/DepotChildren.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace veltora;

TEST(DepotChildren, DeletesEveryChildOfTheDepotAndItsPhotosOnly)
{
    namespace fs = std::filesystem;
    test::TestFolder folder;
    auto& db = folder.db();
    // The seed rows mix depot 001 and 002 of '12345678X' with rows of '12345678', so a prefix
    // match or a match on a single column would delete too much.
    db.exec(R"sql(
        INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, cfzppath) VALUES
          ('12345678X', '001', '001', 'upload/images/f.jpg'), ('12345678X', '002', '001', 'upload/images/g.jpg'),
          ('12345678', '001', '001', '');
        INSERT INTO tz_aojian (qyzzjgdm, kdbm, cfbm, ajbh) VALUES ('12345678X', '001', '001', '001'),
          ('12345678X', '002', '001', '001');
        INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh) VALUES ('12345678X', '001', '001', '001', '01'),
          ('12345678', '001', '001', '001', '01');
        INSERT INTO tz_youguan (qyzzjgdm, kdbm, ygbm, ygzppath) VALUES ('12345678X', '001', '001', 'upload/images/y.jpg');
    )sql");
    fs::create_directories(folder.dir() / "upload/images");
    // Each photo gets content, so file existence alone shows whether the delete reached it.
    for (auto name : {"f.jpg", "g.jpg", "y.jpg"})
        std::ofstream(folder.dir() / "upload/images" / name) << "x";

    // No tz_kudian row exists here, so the call must find the children through the codes alone.
    records::deleteDepotChildren(db, folder.dir(), "12345678X", "001");

    auto count = [&](const char* table) {
        auto s = db.prepare(std::string("SELECT COUNT(*) FROM ") + table);
        s.step();
        return s.integer(0);
    };
    // What remains is depot 002's rows and the rows of '12345678'.
    EXPECT_EQ(count("tz_cangfang"), 2);
    EXPECT_EQ(count("tz_aojian"), 1);
    EXPECT_EQ(count("tz_huowei"), 1);
    EXPECT_EQ(count("tz_youguan"), 0);
    EXPECT_FALSE(fs::exists(folder.dir() / "upload/images/f.jpg"));
    EXPECT_FALSE(fs::exists(folder.dir() / "upload/images/y.jpg"));
    // g.jpg belongs to depot 002, so it must stay.
    EXPECT_TRUE(fs::exists(folder.dir() / "upload/images/g.jpg"));
}
