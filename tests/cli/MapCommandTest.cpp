// veltora-cli map: the picture of a province shows its outline and its
// depots; wrong arguments and a full disk leave no picture behind.
#ifdef VELTORA_CLI_MAP
#include "support/CliRun.h"
#include "db/Database.h"
#include "geo/MapContent.h"
#include "map/MapPainter.h"
#include "records/CoordinateCipher.h"
#include "support/ChildProcess.h"
#include "support/SmallDisk.h"
#include "support/TestFolder.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>

using namespace veltora;
namespace fs = std::filesystem;

namespace {

// One row of kDepots: `fill` stores it as a depot and as one warehouse placed at the same point.
struct Depot {
    const char* code;
    const char* region;
    double lon, lat;
    int capacity; // the design capacity of its one warehouse, at its own place
};

// Depots around Zhengzhou, Luoyang and Nanyang, and one given as Henan's that lies in Xinjiang.
constexpr Depot kDepots[] = {
    {"001", "410102", 113.65, 34.76, 30000},
    {"002", "410302", 112.45, 34.62, 80000},
    {"003", "411302", 112.53, 33.00, 120000},
    {"004", "410102", 87.60, 43.80, 4000},
};

// Stores one enterprise. For each entry of kDepots it stores a tz_kudian row with plain
// coordinates and a tz_cangfang row with cfbm '001', whose coordinates are stored as encrypted hex
// and whose sjcr column takes the capacity.
void fill(db::Database& db) {
    db.exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES ('100000001', '豫粮', '410102')");
    auto insert = db.prepare("INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm, qyjd, qywd, xgsj)"
                             " VALUES ('100000001', ?, ?, ?, ?, ?, '2026-06-30 17:00:00')");
    auto warehouse = db.prepare("INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, cfjd, cfwd, sjcr)"
                                " VALUES ('100000001', ?, '001', ?, ?, ?)");
    for (const Depot& d : kDepots) {
        insert.bindAll(d.code, std::string("库区") + d.code, d.region, d.lon, d.lat).run();
        // Resetting lets the same prepared statement be bound and run again for the next depot.
        insert.reset();
        // The warehouse coordinates go through std::to_string, so 113.65 becomes "113.650000"
        // before encryption. Longitude and latitude each use their own key.
        warehouse.bindAll(d.code, records::EncryptToHex(std::to_string(d.lon), records::kWarehouseLongitudeKey),
                          records::EncryptToHex(std::to_string(d.lat), records::kWarehouseLatitudeKey), d.capacity)
            .run();
        warehouse.reset();
    }
}

// Lists only the names directly inside `folder`, without recursing. Comparing the lists before and
// after a run shows whether a picture or a temporary file was left there.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Compares the summed absolute differences of red, green and blue, ignoring alpha: (255,250,230)
// against (250,245,225) gives 15, which counts as near.
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
}

} // namespace

TEST(MapCommand, ProvincePictureShowsItsOutlineAndDepots) {
    test::TestFolder folder;
    fill(folder.db());
    const fs::path out = folder.dir() / "henan.png";
    const auto run = test::runInProcess(
        {"--dir", folder.dir().string(), "map", "--scope", "province:410000", "--out", out.string(), "--size", "900x700"});
    ASSERT_EQ(run.status, 0) << run.err;
    // All four depots are counted, the one placed in Xinjiang included.
    EXPECT_NE(run.out.find("4 个库区"), std::string::npos) << run.out;
    // The warehouse in Xinjiang is doubtful with its depot.
    EXPECT_NE(run.out.find("4 个仓房和油罐，2 个位置存疑"), std::string::npos) << run.out;

    const QImage image(QString::fromStdString(out.string()));
    ASSERT_EQ(image.size(), QSize(900, 700));
    // Where the command drew each depot: the same content and view, computed here.
    const auto outlines = geo::ProvinceOutlines::load(geo::outlinesFile(test::TestFolder::deliveredDir()));
    const geo::MapContent content = geo::prepareMap(folder.db(), {"41", "", "河南省"}, outlines);
    const map::MapPainter painter(outlines, content);
    const geo::MapView view = painter.fittingView(900, 700);
    for (const Depot& d : kDepots) {
        const geo::PlanePoint at = view.toScreen(content.projection.toPlane(geo::LonLat{d.lon, d.lat}));
        // Depots whose plane point falls outside the visible area are not sampled.
        if (!view.visible().contains(content.projection.toPlane(geo::LonLat{d.lon, d.lat})))
            continue; // the one in Xinjiang lies beyond the province's picture
        // The pixel at the truncated screen position of a depot must be close to the colour of its
        // capacity class.
        const QColor drawn = image.pixelColor(int(at.x), int(at.y));
        EXPECT_TRUE(near(drawn, map::capacityColour(geo::capacityClassOf(d.capacity))))
            << d.code << " drawn as " << drawn.name().toStdString();
    }
    // Henan is tinted as the scope's province; Shanxi, north-west of Luoyang, is not.
    auto colourAt = [&](double lon, double lat) {
        const geo::PlanePoint at = view.toScreen(content.projection.toPlane(geo::LonLat{lon, lat}));
        return image.pixelColor(int(at.x), int(at.y));
    };
    EXPECT_TRUE(near(colourAt(114.5, 33.8), QColor(0xff, 0xfa, 0xe6))) << colourAt(114.5, 33.8).name().toStdString();
    EXPECT_TRUE(near(colourAt(111.5, 35.6), Qt::white)) << colourAt(111.5, 35.6).name().toStdString();
    // The outline between them is drawn: some pixel on the way is darker than either land.
    int border = 0;
    // The walk goes 600 steps of 0.005 in longitude and -0.003 in latitude, from (111.5, 35.6) to
    // about (114.5, 33.8). A colour sum under 700 is darker than both white (765) and the tint
    // (255+250+230 = 735).
    for (double lon = 111.5, lat = 35.6; lon < 114.5; lon += 0.005, lat -= 0.003) {
        const QColor c = colourAt(lon, lat);
        border += c.red() + c.green() + c.blue() < 700 ? 1 : 0;
    }
    EXPECT_GT(border, 0);
}

TEST(MapCommand, RefusesWrongArgumentsAndLeavesNoPictureOnAFullDisk) {
    test::TestFolder folder;
    fill(folder.db());
    // The disk holds 1u << 20 = 1 048 576 bytes.
    test::SmallDisk disk(1u << 20);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        fs::path out;
        int status;
        const char* message;
    };
    const fs::path here = folder.dir() / "map.png";
    const std::vector<Case> cases = {
        {"a size that is no size", {"--size", "big"}, here, 1, "图片尺寸“big”无效"},
        {"a size beyond the limit", {"--size", "9000x600"}, here, 1, "每边 200 到 8000 像素"},
        {"a region that does not exist", {"--scope", "province:990000"}, here, 1, "990000"},
        {"a full disk", {"--scope", "province:410000"}, disk.path() / "map.png", 4, "磁盘空间不足"},
    };
    bool skipped = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // When the disk cannot be mounted, the full-disk case alone is passed over; the others
        // still run, and the skip is reported only after the loop. When it is mounted, the disk is
        // filled before that run.
        if (c.status == 4) {
            if (!disk.mounted()) {
                skipped = true;
                continue;
            }
            disk.fill();
        }
        // The folder is listed before the run so that any picture or temporary file left
        // afterwards shows up as a difference.
        const auto before = namesIn(c.out.parent_path());
        std::vector<std::string> args = {"--dir", folder.dir().string(), "map", "--out", c.out.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = test::runInProcess(args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(namesIn(c.out.parent_path()), before) << "no picture and no temporary file";
    }
    // Skipping after the loop keeps the results of the cases that did run.
    if (skipped)
        GTEST_SKIP() << "the full-disk case needs a tmpfs, which cannot be mounted here (needs root)";
}
TEST(MapCommand, PrintsOnlyItsOwnMessagesWithoutARuntimeFolder) {
    test::TestFolder folder;
    fill(folder.db());
    folder.closeDb();
    // As on a server or in a container, where Qt would warn that it makes a runtime folder up.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::optional<std::string> saved = runtime ? std::optional<std::string>(runtime) : std::nullopt;
    unsetenv("XDG_RUNTIME_DIR");
    struct Case {
        const char* what;
        fs::path out;
        int status;
        std::string output; // stdout and stderr, interleaved
    };
    const fs::path picture = folder.dir() / "henan.png", nowhere = folder.dir() / "missing" / "henan.png";
    const std::vector<Case> cases = {
        {"a picture drawn", picture, 0, picture.string() + ": 4 个库区，4 个仓房和油罐，2 个位置存疑\n"},
        {"a picture in a folder that does not exist", nowhere, 1,
         "veltora-cli: 找不到“" + nowhere.parent_path().string() + "”。\n  “" + nowhere.parent_path().string() +
             "”: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole interleaved output is compared exactly, so any extra line, such as a warning,
        // fails the case.
        const auto run = test::runCli(folder.dir(), {"map", "--scope", "province:410000", "--out", c.out.string()});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.output, c.output);
    }
    // If the variable was not set before the test, it stays unset.
    if (saved)
        setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
}
#endif
