/*
 * Exercises photo filing and the archives that carry photos and data, each test on its own fixture
 * folder and database. A photo's folder under upload/images comes from the county code at the
 * start of its name, looked up in the folder's database. The photo archive is made from the photo
 * paths stored in the depot, warehouse and tank rows, and its import files each entry by that same
 * rule. Building an upload archive first checks that every depot, warehouse and tank has its
 * photos or a remark, and only a complete build replaces an existing archive file.
 */
#include "ExchangeFixture.h"
#include "exchange/ArchiveImport.h"
#include "exchange/Messages.h"
#include "exchange/PhotoFiling.h"
#include "zip/ZipReader.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace veltora;

TEST(PhotoFiling, FolderComesFromTheCountyCode)
{
    // A name gets a county folder only if it starts with six digits and an underscore and those
    // digits are a county the database knows; '110101.jpg' falls back to the root because no
    // underscore follows the code, and '999999' because no county has it.
    test::TestFolder folder;
    struct Case {
        const char* name;
        const char* folder;
    };
    for (const auto& c : {Case{"110101_91000001X_001_p.jpg", "upload/images/北京市/市辖区/东城区"},
                          Case{"469001_91000001X_001_001_f.jpg", "upload/images/海南省/省直辖县/五指山市"},
                          Case{"999999_x.jpg", "upload/images"},  // no such county
                          Case{"11010_x.jpg", "upload/images"},   // five digits
                          Case{"1101011_x.jpg", "upload/images"}, // seven digits
                          Case{"11010a_x.jpg", "upload/images"},
                          Case{"110101.jpg", "upload/images"}}) {
        // The name follows the check so that a failing case shows which file it was.
        EXPECT_EQ(exchange::photoFolderFor(folder.db(), c.name), fs::path(c.folder)) << c.name;
    }
}

// The photo archive carries every photo the records name (inside the photo
// tree only) without folders; its import files them by county code.
TEST(PhotoArchive, RoundTrip)
{
    test::ExchangeFolder enterprise;
    test::addEnterprise(enterprise.db(), "91000001X", 2, 1);
    const fs::path folder = "upload/images/北京市/市辖区/东城区";
    fs::create_directories(enterprise.dir() / folder);
    const std::vector<std::string> photos = {"110101_91000001X_001_p.jpg", "110101_91000001X_001_n.jpg",
                                             "110101_91000001X_001_001_f.jpg", "999999_91000001X_001_001_y.jpg"};
    for (const auto& p : photos)
        std::ofstream(enterprise.dir() / folder / p) << test::smallJpeg(p);
    // A file beside the photo tree, which depot 002's photo path reaches through '../' segments;
    // the archive must not carry it.
    std::ofstream(enterprise.dir() / "secret.txt") << "not a photo";
    auto& db = enterprise.db();
    // Each call binds one path and runs one UPDATE: depot 001 and its warehouse and tank name the
    // four photos in order, while depot 002 names a path that climbs out of upload/images and a
    // photo that was never written.
    auto set = [&](const std::string& sql, const std::string& path) { db.prepare(sql).bind(1, path).run(); };
    set("UPDATE tz_kudian SET kdsypath = ? WHERE kdbm = '001'", (folder / photos[0]).string());
    set("UPDATE tz_kudian SET kdqmpath = ? WHERE kdbm = '001'", (folder / photos[1]).string());
    set("UPDATE tz_kudian SET kdqmpath = ? WHERE kdbm = '002'", "upload/images/../../secret.txt");
    set("UPDATE tz_kudian SET kdsypath = ? WHERE kdbm = '002'", (folder / "missing.jpg").string());
    set("UPDATE tz_cangfang SET cfzppath = ? WHERE kdbm = '001'", (folder / photos[2]).string());
    set("UPDATE tz_youguan SET ygzppath = ? WHERE kdbm = '001'", (folder / photos[3]).string());

    const auto archive = enterprise.dir() / "photos.zip";
    auto made = exchange::makePhotoArchive(enterprise.run(), db, archive);
    ASSERT_FALSE(made.failed()) << made.fullText();
    std::vector<std::string> names;
    zip::ZipReader reader(archive);
    for (const auto& e : reader.entries())
        names.push_back(e.name);
    EXPECT_EQ(names, photos) << "in table order, without folders, missing and outside files left out";

    // A second, empty folder receives the archive, so every photo found in it afterwards was filed
    // by the import.
    test::ExchangeFolder office(1);
    auto result = exchange::importPhotoArchive(office.run(), office.db(), archive);
    EXPECT_EQ(result.outcome.text, exchange::messages::kImported);
    // Four, not three: the photo whose county 999999 is unknown is counted too, and is filed at
    // the photo root.
    EXPECT_EQ(result.counts.photos, 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(test::bytesOf(office.dir() / folder / photos[i]), test::smallJpeg(photos[i]));
    EXPECT_TRUE(fs::exists(office.dir() / "upload/images" / photos[3])) << "unknown county: the photo root";

    // An archive holding no photo, only a spreadsheet name, is reported as nothing found rather
    // than as an import of zero photos.
    const auto empty = office.dir() / "empty.zip";
    test::writeZip(empty, {{"20240101.xlsx", "x"}});
    EXPECT_EQ(exchange::importPhotoArchive(office.run(), office.db(), empty).outcome.text,
              exchange::messages::kNothingFound);
}

TEST(MissingPhoto, FirstItemWithoutPhotoAndReasonStopsTheSpreadsheet)
{
    struct Case {
        const char* name;
        const char* edit;
        const char* expected; // empty: nothing stops
    };
    // Both NULL and an empty remark count as no reason. Within a depot the plan sketch is checked
    // before the entrance photo, so giving kdsypath a value while the remark is empty moves the
    // stop to the entrance photo of depot 001. Warehouses of type 03 are passed over even without
    // a remark.
    const Case cases[] = {
        {"every item has a reason", "", ""},
        {"first depot without reason",
         "UPDATE tz_kudian SET remark = ''", "库区编码为001,且库区原始编码为K1的库区平面示意图"},
        {"first depot has a reason, the second not",
         "UPDATE tz_kudian SET remark = '' WHERE kdbm = '002'", "库区编码为002,且库区原始编码为K2的库区平面示意图"},
        {"sketch present, entrance missing",
         "UPDATE tz_kudian SET remark = '', kdsypath = 'p.jpg'", "库区编码为001,且库区原始编码为K1的库区主要入口照片"},
        {"warehouse of type 03 needs no photo",
         "UPDATE tz_kudian SET kdsypath = 'a', kdqmpath = 'b'; UPDATE tz_cangfang SET remark = NULL, cflxbh = '03'", ""},
        {"warehouse of another type",
         "UPDATE tz_cangfang SET remark = NULL, cfmc = '一号仓' WHERE kdbm = '002'", "仓房编码为001,且仓房名称为一号仓的仓房照片"},
        {"tank", "UPDATE tz_youguan SET remark = '', ygmc = '罐' WHERE kdbm = '001'", "油罐编码为001,且油罐名称为罐的油罐照片"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ExchangeFolder folder;
        test::addEnterprise(folder.db(), "91000001X", 2, 1);
        // CAST turns '001' into 1, so depot 001 gets the original code K1 and depot 002 gets K2,
        // as the expected messages name them.
        folder.db().exec("UPDATE tz_kudian SET kdysbm = 'K' || CAST(kdbm AS INTEGER)");
        folder.db().exec(c.edit);
        const auto archive = folder.dir() / "a.zip";
        auto outcome = exchange::makeUploadArchive(folder.run(), folder.db(), archive);
        // A stopped build must report an error under the title 错误 and leave no archive file
        // behind.
        if (*c.expected) {
            EXPECT_TRUE(outcome.failed());
            EXPECT_STREQ(outcome.title(), "错误");
            EXPECT_EQ(outcome.text, std::string(c.expected) + exchange::messages::kPhotoMissingSuffix);
            EXPECT_FALSE(fs::exists(archive));
        } else {
            EXPECT_FALSE(outcome.failed()) << outcome.fullText();
            EXPECT_TRUE(fs::exists(archive));
        }
    }
}

// Runs two failures against a file already at the archive path. First the photo check stops before
// building; then, with remarks filled, a missing configuration workbook makes the build fail
// part-way with kZipFailed. Neither may change the old bytes, and the second must also leave temp/
// empty and no file with '.partial' in its name in the folder.
TEST(UploadArchive, ExistingFileIsReplacedOnlyByACompleteArchive)
{
    test::ExchangeFolder folder;
    test::addEnterprise(folder.db(), "91000001X");
    const auto archive = folder.dir() / "a.zip";
    std::ofstream(archive) << "previous archive";
    folder.db().exec("UPDATE tz_kudian SET remark = ''"); // stops: no archive
    EXPECT_TRUE(exchange::makeUploadArchive(folder.run(), folder.db(), archive).failed());
    EXPECT_EQ(test::bytesOf(archive), "previous archive");
    fs::remove(exchange::configurationWorkbook(folder.dir()));
    folder.db().exec("UPDATE tz_kudian SET remark = 'x'"); // fails while building: no archive
    auto failed = exchange::makeUploadArchive(folder.run(), folder.db(), archive);
    EXPECT_EQ(failed.text, exchange::messages::kZipFailed);
    EXPECT_EQ(test::bytesOf(archive), "previous archive");
    EXPECT_TRUE(fs::is_empty(folder.dir() / "temp"));
    for (const auto& entry : fs::directory_iterator(folder.dir()))
        EXPECT_EQ(entry.path().string().find(".partial"), std::string::npos) << entry.path();
}

TEST(UploadArchive, DefaultNamesByEditionAndLevel)
{
    test::ExchangeFolder folder;
    test::addEnterprise(folder.db(), "91000001X");
    folder.db().exec("UPDATE tz_qiye SET qymc = '第一粮库'");
    auto& run = folder.run();
    // The stamp is appended to the name exactly as given.
    const std::string stamp = "2024030508091010";
    EXPECT_EQ(exchange::defaultUploadName(run, folder.db(), stamp), "第一粮库_数据_2024030508091010");
    EXPECT_EQ(exchange::defaultPhotoArchiveName(folder.db(), stamp), "第一粮库_图片_2024030508091010");
    // With version 1 the data archive is named from run.scope's hzjb. Some levels give a fixed
    // name, the county level joins the scope's province, city and county (河北省石家庄市长安区), and an
    // empty level falls back to the enterprise name qymc.
    run.settings.version = 1;
    struct Case {
        const char* hzjb;
        const char* expected;
    };
    for (const auto& c : {Case{"国家汇总", "Ostrel_数据_"}, Case{"新疆生产建设兵团", "新疆生产建设兵团_数据_"},
                          Case{"黑龙江省农垦总局", "黑龙江省农垦总局_数据_"}, Case{"县级汇总", "河北省石家庄市长安区_数据_"},
                          Case{"", "第一粮库_数据_"}}) {
        run.scope = {c.hzjb, "130102", "河北省", "石家庄市", "长安区"};
        EXPECT_EQ(exchange::defaultUploadName(run, folder.db(), stamp), std::string(c.expected) + stamp) << c.hzjb;
    }
}
