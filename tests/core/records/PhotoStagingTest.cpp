/*
 * Checks that saving a warehouse, tank or depot with a newly chosen photo either commits both the
 * database row and the photo file, or leaves the old photo, the stored path and the folder listing
 * exactly as they were. The parameterized suite makes the second save fail in two ways: a separate
 * process holds a write transaction, or a trigger aborts every update on the record's table. The
 * `StagedPhotos` tests show the required call order: `stage` returns the relative stored path but
 * writes only a temporary file, and `putInPlace` turns that into the final file. If the stager is
 * destroyed without `putInPlace`, the temporary is removed. A source that cannot be used throws
 * before anything is staged.
 */
#include "RecordSamples.h"
#include "base/Failure.h"
#include "core/photos/JpegSamples.h"
#include "photos/FileData.h"
#include "records/Depot.h"
#include "records/StagedPhotos.h"
#include "records/TankStore.h"
#include "records/WarehouseStore.h"
#include "support/RivalProcess.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace veltora;
namespace fs = std::filesystem;

namespace {

// Fixture images: `no_gps.jpg` serves as the first photo and `rotated_phone.jpg` as the
// replacement, so the final byte comparison can tell the two apart.
const fs::path kPhotos = test::TestFolder::fixtures() / "photos";
// 41010500X's depot 001 lies in 410105: 河南省 郑州市 金水区.
const std::string kFolder = "upload/images/河南省/郑州市/金水区/";

// Warehouse for depot 001 of enterprise 41010500X. `photoName` is set so that the save stores the
// photo passed to it; the last test clears it to show the opposite case.
records::WarehouseFields warehouse()
{
    records::WarehouseFields f;
    f.qyzzjgdm = "41010500X";
    f.kdbm = "001";
    f.cfbm = "001";
    f.cfmc = "一号仓";
    f.jsnd = "1998";
    f.shjcr = "5000";
    f.photoName = "chosen.jpg";
    return f;
}

records::TankFields tank()
{
    records::TankFields f;
    f.qyzzjgdm = "41010500X";
    f.kdbm = "001";
    f.ygbm = "001";
    f.ygmc = "一号罐";
    f.jsnd = "2005";
    f.shjgr = "800";
    f.photoName = "chosen.jpg";
    return f;
}

// One kind of record with a photo: how to save it with a chosen photo (the
// stored path comes back), and the table and file its photo lands in.
struct PhotoRecord {
    const char* name;
    // Table the row is written to; the trigger is attached to it and `storedPath` reads it back.
    const char* table;
    // Path relative to `folder.dir()` that `save` must return, and where the photo file must end
    // up.
    std::string storedFile;
    // Saves the record with the given photo and returns the photo path reported by the save
    // result.
    std::function<std::string(db::Database&, const records::PhotoPlace&, const fs::path&)> save;
};

// Each record kind stores its photo under the same county folder, with a different file name.
const PhotoRecord kRecords[] = {
    {"warehouse", "tz_cangfang", kFolder + "410105_41010500X_001_001_f.jpg",
     [](db::Database& db, const records::PhotoPlace& place, const fs::path& photo) {
         return records::saveWarehouse(db, place, warehouse(), {photo, "410105"}).photoPath;
     }},
    {"tank", "tz_youguan", kFolder + "410105_41010500X_001_001_y.jpg",
     [](db::Database& db, const records::PhotoPlace& place, const fs::path& photo) {
         return records::saveTank(db, place, tank(), {photo, "410105"}).photoPath;
     }},
    {"depot", "tz_kudian", kFolder + "410105_41010500X_001_n.jpg",
     [](db::Database& db, const records::PhotoPlace& place, const fs::path& photo) {
         // A depot's chosen photo goes in the second slot of its image pair, with the first slot
         // left empty, and comes back as `kdqmpath`.
         return records::saveDepot(db, place, test::validDepot(), {{}, photo}).kdqmpath;
     }},
};

// Two ways to make the second save fail after its photo has been prepared.
enum class Fault { RivalWriting, RefusedByTheDatabase };

struct StagingCase {
    const PhotoRecord* record;
    Fault fault;
};

// Prints only the record name, so gtest's parameter output stays short.
void PrintTo(const StagingCase& c, std::ostream* os) { *os << c.record->name; }

// Gives each test a readable name, for example tank with `RivalWriting` becomes
// "tank_rival_writing".
std::string caseName(const ::testing::TestParamInfo<StagingCase>& info)
{
    return std::string(info.param.record->name) +
           (info.param.fault == Fault::RivalWriting ? "_rival_writing" : "_refused_by_the_database");
}

// Lists the names directly inside `folder` without recursing. `directory_iterator` throws if the
// folder does not exist.
std::set<std::string> entries(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

class PhotoStaging : public ::testing::TestWithParam<StagingCase> {
protected:
    test::TestFolder folder;
    // Initialized from `folder`, which is declared first, so member order matters here.
    db::Database& db = folder.db();
    records::PhotoPlace place{folder.dir(), {200, 50}};

    void SetUp() override
    {
        // The enterprise and depot rows are saved first so that later child rows have parents; the
        // depot is saved with no images.
        records::saveEnterprise(db, test::validEnterprise());
        records::saveDepot(db, place, test::validDepot(), {});
        // A rival's write transaction is waited for this long, not the program's five seconds.
        db.exec("PRAGMA busy_timeout = 200");
    }
    // Maps each table to its photo column. An empty table yields "<no row>", so a missing row
    // fails the comparison instead of stepping past the end.
    std::string storedPath(const char* table)
    {
        auto column = std::string(table) == "tz_cangfang" ? "cfzppath"
                      : std::string(table) == "tz_youguan" ? "ygzppath"
                                                            : "kdqmpath";
        auto s = db.prepare(std::string("SELECT ") + column + " FROM " + table);
        return s.step() ? s.text(0) : "<no row>";
    }
};

} // namespace

// The old photo stays byte for byte when the row cannot be written, and the
// new one goes in whole once it can; no temporary file is ever left behind.
TEST_P(PhotoStaging, FailedSaveKeepsTheOldPhotoAndLeavesNoTemporary)
{
    const auto& record = *GetParam().record;
    // The first save establishes the old photo, and the folder must then hold just that one file.
    ASSERT_EQ(record.save(db, place, kPhotos / "no_gps.jpg"), record.storedFile);
    const fs::path file = folder.dir() / record.storedFile;
    const auto oldBytes = photos::readFileData(file);
    const auto before = entries(file.parent_path());
    ASSERT_EQ(before, std::set<std::string>{file.filename().string()});

    {
        // Scoped so the rival releases its lock before the checks below. The trigger outlives the
        // block and is dropped later.
        std::optional<test::RivalProcess> rival;
        if (GetParam().fault == Fault::RivalWriting) {
            rival.emplace(folder.databaseFile(), test::RivalProcess::Hold::WriteTransaction);
            ASSERT_TRUE(rival->holding());
        } else {
            // The second save updates an existing row, so this trigger makes it abort after the
            // photo work has started.
            db.exec(std::string("CREATE TRIGGER refuse BEFORE UPDATE ON ") + record.table +
                    " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        }
        EXPECT_ANY_THROW(record.save(db, place, kPhotos / "rotated_phone.jpg"));
    }
    // After the failure, the old bytes, the folder listing (so no temporary file) and the stored
    // path are all unchanged.
    EXPECT_EQ(photos::readFileData(file), oldBytes);
    EXPECT_EQ(entries(file.parent_path()), before);
    EXPECT_EQ(storedPath(record.table), record.storedFile);

    // `IF EXISTS` lets this line run in the rival case too, where no trigger was created.
    db.exec("DROP TRIGGER IF EXISTS refuse");
    // The retry succeeds with the same stored path, replaces the bytes, and still adds no extra
    // files.
    ASSERT_EQ(record.save(db, place, kPhotos / "rotated_phone.jpg"), record.storedFile);
    EXPECT_NE(photos::readFileData(file), oldBytes);
    EXPECT_EQ(entries(file.parent_path()), before);
}

// Three record kinds times two faults gives six cases.
INSTANTIATE_TEST_SUITE_P(Records, PhotoStaging,
                         ::testing::Values(StagingCase{&kRecords[0], Fault::RivalWriting},
                                           StagingCase{&kRecords[1], Fault::RivalWriting},
                                           StagingCase{&kRecords[2], Fault::RivalWriting},
                                           StagingCase{&kRecords[0], Fault::RefusedByTheDatabase},
                                           StagingCase{&kRecords[1], Fault::RefusedByTheDatabase},
                                           StagingCase{&kRecords[2], Fault::RefusedByTheDatabase}),
                         caseName);

namespace {

struct StagedPhotosTest : ::testing::Test {
    test::TestFolder folder;
    records::StagedPhotos staged{folder.db(), {folder.dir(), {200, 50}}};
    // From this key, the stored names seen below begin with "330106_12345678X_001". The county
    // folder is derived from the first part of the key.
    const photos::PhotoKey key{"330106", "12345678X", "001", "007"};
    const fs::path countyFolder = folder.dir() / "upload/images/浙江省/杭州市/西湖区";
};

} // namespace

TEST_F(StagedPhotosTest, ShrinksIntoTheCountyFolderOnlyWhenPutInPlace)
{
    // `stage` already returns the final path, but nothing exists there until `putInPlace` runs.
    const auto stored = staged.stage(photos::PhotoKind::Warehouse, key, kPhotos / "no_gps.jpg");
    EXPECT_EQ(stored, "upload/images/浙江省/杭州市/西湖区/330106_12345678X_001_007_f.jpg");
    EXPECT_FALSE(fs::exists(folder.dir() / stored));
    staged.putInPlace();
    const auto bytes = photos::readFileData(folder.dir() / stored);
    // The result must begin with the JPEG start-of-image marker (0xFF 0xD8). A single entry in the
    // folder shows that no temporary file is left beside it.
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(entries(countyFolder).size(), 1u);
}

TEST_F(StagedPhotosTest, DepotSketchIsAByteCopy)
{
    // A file that is not a JPEG is accepted here only because sketches are copied without
    // decoding.
    const auto source = kPhotos / "not_a_jpeg.jpg"; // a sketch is not decoded
    const auto stored = staged.stage(photos::PhotoKind::DepotSketch, key, source);
    staged.putInPlace();
    // The sketch name uses the "_p" suffix and drops the key's last part, "007".
    EXPECT_EQ(fs::path(stored).filename(), "330106_12345678X_001_p.jpg");
    EXPECT_EQ(photos::readFileData(folder.dir() / stored), photos::readFileData(source));
}

// A photo that is refused stages nothing, and the message names the file.
TEST_F(StagedPhotosTest, RefusedSourceStagesNothing)
{
    test::TempDir chosen;
    // A valid progressive 16×16 JPEG whose header is then rewritten to declare 30000×30000, which
    // is expected to be Refused. A JPEG truncated inside its scan data is expected to be Corrupt.
    const auto progressive = test::makeJpeg(
        16, 16, [](int, int) { return test::Rgb{90, 90, 90}; }, 90, TJSAMP_420, TJFLAG_PROGRESSIVE);
    test::writeBytes(chosen.path() / "huge.jpg", test::declaringSize(progressive, 30000, 30000));
    test::writeBytes(chosen.path() / "cut.jpg",
                     test::cutInsideScan(test::readBytes(kPhotos / "rotated_phone.jpg"), 200));
    struct Case {
        fs::path file;
        FailureKind kind;
    };
    const Case cases[] = {
        {kPhotos / "not_a_jpeg.jpg", FailureKind::Corrupt},
        {chosen.path() / "huge.jpg", FailureKind::Refused},
        {chosen.path() / "cut.jpg", FailureKind::Corrupt},
    };
    // Each file must throw a `Failure` of the expected kind whose message contains the file name.
    // Reaching `ADD_FAILURE` means staging wrongly succeeded.
    for (const auto& c : cases) {
        try {
            staged.stage(photos::PhotoKind::Tank, key, c.file);
            ADD_FAILURE() << c.file.filename() << " staged";
        } catch (const Failure& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.file.filename().string()), std::string::npos) << e.what();
        }
    }
    // A missing source throws `photos::PhotoError`, even for a sketch, which is never decoded.
    EXPECT_THROW(staged.stage(photos::PhotoKind::DepotSketch, key, chosen.path() / "gone.jpg"), photos::PhotoError);
    // Calling `putInPlace` after only failed stages must create nothing; the county folder may not
    // exist at all.
    staged.putInPlace();
    EXPECT_TRUE(!fs::exists(countyFolder) || fs::is_empty(countyFolder));
}

TEST(StagedPhotos, ForgottenWhenNeverPutInPlace)
{
    test::TestFolder folder;
    fs::path countyFolder;
    {
        records::StagedPhotos staged(folder.db(), {folder.dir(), {200, 50}});
        const auto stored = staged.stage(photos::PhotoKind::Tank, {"330106", "12345678X", "001", "007"},
                                         kPhotos / "no_gps.jpg");
        countyFolder = (folder.dir() / stored).parent_path();
        // While staged, the only entry in the county folder is the temporary file; leaving the
        // scope destroys the stager.
        EXPECT_EQ(entries(countyFolder).size(), 1u); // the temporary file
    }
    EXPECT_TRUE(fs::is_empty(countyFolder));
}

// A chosen photo is stored only while the editor's photo field names it.
TEST(DepotChildPhoto, StoredOnlyWhileTheFieldNamesIt)
{
    test::TestFolder folder;
    auto& db = folder.db();
    records::saveEnterprise(db, test::validEnterprise());
    const records::PhotoPlace place{folder.dir(), {200, 50}};
    records::saveDepot(db, place, test::validDepot(), {});
    // With `photoName` cleared, the photo passed to the save is ignored: the preset `photoPath`
    // comes back unchanged and nothing is created under `kFolder`.
    auto f = warehouse();
    f.photoName.clear();
    f.photoPath = "upload/images/kept.jpg";
    EXPECT_EQ(records::saveWarehouse(db, place, f, {kPhotos / "no_gps.jpg", "410105"}).photoPath,
              "upload/images/kept.jpg");
    EXPECT_FALSE(fs::exists(folder.dir() / kFolder));
}
