// The map window on a province's depots: it pans by dragging, zooms by wheel
// and keys around the cursor, lists the doubtful positions, narrows to a
// city, saves the view as a picture, and a double-click on a depot opens that
// depot's editor.
#include "../RecordWindowDriver.h"
#include "db/Database.h"
#include "map/MapPainter.h"
#include "quality/QualityCheck.h"
#include "records/CoordinateCipher.h"
#include "ui/map/MapCanvas.h"
#include "ui/map/MapFrm.h"
#include "ui/records/KdEditFrm.h"

#include <QImage>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QToolTip>
#include <QWheelEvent>

using namespace veltora;
using test::child;

namespace {

// A Zhengzhou enterprise with depots in Zhengzhou and Luoyang, one stored in
// Xinjiang and one without a position; a Kaifeng enterprise with one depot.
void fillDepots(db::Database& db)
{
    db.exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES ('41010500X', '郑州金粮', '410105'),"
            " ('41020200X', '开封粮库', '410202')");
    auto insert = db.prepare("INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm, qyjd, qywd, cfzcr, xgsj)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, '2026-06-30 17:00:00')");
    struct Depot {
        const char* enterprise;
        const char* code;
        const char* name;
        const char* region;
        std::optional<double> lon, lat;
    };
    const Depot depots[] = {
        {"41010500X", "001", "金水一号库区", "410105", 113.66, 34.80},
        {"41010500X", "002", "洛阳库区", "410302", 112.45, 34.62},
        {"41020200X", "003", "开封库区", "410202", 114.31, 34.80},
        {"41010500X", "004", "错到新疆", "410105", 87.60, 43.80},
        {"41010500X", "005", "未定位库区", "410105", std::nullopt, std::nullopt},
    };
    for (const Depot& d : depots) {
        insert.bindAll(d.enterprise, d.code, d.name, d.region, d.lon, d.lat, 30000).run();
        insert.reset();
    }
}

// One Zhengzhou enterprise's depot with a warehouse and a tank beside it
// (their design capacities differ from the actual ones the depot records), a
// warehouse stored in Beijing and a tank without a position.
void fillOneEnterprise(db::Database& db)
{
    db.exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES ('41010500X', '郑州金粮', '410105');"
            "INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm, qyjd, qywd, cfzcr, ygzcr)"
            " VALUES ('41010500X', '001', '金水一号库区', '410105', 113.660, 34.800, 4500, 900)");
    auto warehouse = db.prepare("INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, cfmc, cfjd, cfwd, sjcr, shjcr)"
                                " VALUES ('41010500X', '001', ?, ?, ?, ?, ?, ?)");
    auto tank = db.prepare("INSERT INTO tz_youguan (qyzzjgdm, kdbm, ygbm, ygmc, ygjd, ygwd, sjgr, shjgr)"
                           " VALUES ('41010500X', '001', ?, ?, ?, ?, ?, ?)");
    using records::EncryptToHex;
    const auto at = [](const char* lon, const char* lat, std::string_view lonKey, std::string_view latKey) {
        return std::pair{EncryptToHex(lon, lonKey), EncryptToHex(lat, latKey)};
    };
    const auto east = at("113.665", "34.802", records::kWarehouseLongitudeKey, records::kWarehouseLatitudeKey);
    const auto beijing = at("116.40", "39.90", records::kWarehouseLongitudeKey, records::kWarehouseLatitudeKey);
    const auto west = at("113.655", "34.797", records::kTankLongitudeKey, records::kTankLatitudeKey);
    warehouse.bindAll("001", "一号仓", east.first, east.second, 6000, 4500).run();
    warehouse.reset();
    warehouse.bindAll("002", "错到北京", beijing.first, beijing.second, 0, 0).run();
    tank.bindAll("001", "一号罐", west.first, west.second, 1200, 900).run();
    tank.reset();
    tank.bindAll("002", "未定位罐", "", "", 0, 0).run();
}

void sendWheel(QWidget* target, QPointF at, int dy)
{
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// Where a point is drawn on the canvas: a depot by its code, a warehouse or
// tank by its depot's and its own.
QPoint screenOf(const ui::TMapForm& form, const char* depotCode, geo::PointKind kind = geo::PointKind::Depot,
                const char* code = "")
{
    const auto& points = form.content()->points.points;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i].depotCode == depotCode && points[i].kind == kind && points[i].code == code) {
            const geo::PlanePoint at = form.canvas()->view().toScreen(form.content()->plane[i]);
            return QPoint(int(std::lround(at.x)), int(std::lround(at.y)));
        }
    qFatal("no point %s %s", depotCode, code);
}

// A summary office whose scope is Henan.
struct HenanOffice : test::RecordWindowFixture {
    HenanOffice()
    {
        context.settings.version = 1;
        context.scope = {"省级汇总", "410000", "河南省", "", ""};
        fillDepots(db());
    }
};

} // namespace

class MapWindowTest : public QObject {
    Q_OBJECT
private slots:
    void pansZoomsAndOpensTheDepotUnderADoubleClick()
    {
        HenanOffice f;
        ui::TMapForm form(f.context, f.db(), f.prompter);
        QSignalSpy loaded(&form, &ui::TMapForm::loaded);
        form.show();
        QVERIFY(loaded.wait(10000));
        auto* canvas = form.canvas();
        QCOMPARE(form.content()->points.depotCount, std::size_t(5));
        QCOMPARE(child<QLabel>(&form, "Label1")->text(), QStringLiteral("位置存疑：2 处"));
        QCOMPARE(child<QListView>(&form, "ListView1")->model()->rowCount(), 2);

        // Drag 120 px right and 40 px down: the map follows the mouse.
        const QPoint before = screenOf(form, "001");
        QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(300, 300));
        QTest::mouseMove(canvas, QPoint(360, 320));
        QTest::mouseMove(canvas, QPoint(420, 340));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(420, 340));
        QCOMPARE(screenOf(form, "001"), before + QPoint(120, 40));

        // Zooming in on the Zhengzhou depot keeps it under the cursor.
        const QPoint zhengzhou = screenOf(form, "001");
        const double scale = canvas->view().pixelsPerKm();
        sendWheel(canvas, zhengzhou, 240);
        QVERIFY(canvas->view().pixelsPerKm() > scale * 2);
        QVERIFY2((screenOf(form, "001") - zhengzhou).manhattanLength() <= 3, "the depot stays under the cursor");
        QTest::keyClick(canvas, Qt::Key_Minus);
        QTest::keyClick(canvas, Qt::Key_Minus);
        QVERIFY(canvas->view().pixelsPerKm() < scale * 2);
        QTest::keyClick(canvas, Qt::Key_Plus);
        QVERIFY(canvas->view().pixelsPerKm() > scale);

        // Double-clicking the Luoyang depot opens its editor on its longitude.
        canvas->fitToScope();
        QTest::mouseDClick(canvas, Qt::LeftButton, {}, screenOf(form, "002"));
        auto* editor = form.findChild<ui::TKdEditForm*>();
        QVERIFY(editor);
        QTRY_VERIFY(editor->isVisible());
        QCOMPARE(child<QLineEdit>(editor, "Edit1")->text(), QStringLiteral("002"));
        QCOMPARE(child<QLineEdit>(editor, "Edit6")->text(), QStringLiteral("洛阳库区"));
        QCOMPARE(editor->focusWidget()->objectName(), QStringLiteral("Edit10"));
        QCOMPARE(f.prompter.messages.size(), 0);
    }

    void narrowsToACityAndSavesTheView()
    {
        HenanOffice f;
        ui::TMapForm form(f.context, f.db(), f.prompter);
        QSignalSpy loaded(&form, &ui::TMapForm::loaded);
        form.show();
        QVERIFY(loaded.wait(10000));
        auto* regions = child<QComboBox>(&form, "ComboBox1");
        QCOMPARE(regions->itemText(0), QStringLiteral("河南省"));
        const int zhengzhou = regions->findText(QStringLiteral("郑州市"));
        QVERIFY(zhengzhou > 0);
        regions->setCurrentIndex(zhengzhou);
        emit regions->activated(zhengzhou);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(form.content()->points.depotCount, std::size_t(4)); // the Zhengzhou enterprise's, wherever they lie
        QCOMPARE(child<QLabel>(&form, "Label1")->text(), QStringLiteral("位置存疑：2 处"));

        const QString file = QString::fromStdString((f.folder.dir() / "郑州").string());
        f.prompter.files.enqueue(file);
        test::click(&form, "BitBtn2");
        QCOMPARE(f.prompter.fileDialogs.last().defaultName, QStringLiteral("河南省郑州市分布地图.png"));
        const QImage saved(file + ".png");
        QCOMPARE(saved.size(), form.canvas()->size());
        QCOMPARE(f.prompter.lastText(), QStringLiteral("保存成功！"));
    }

    void enterpriseEditionShowsAllItsDepotsWithoutRegions()
    {
        test::RecordWindowFixture f;
        fillDepots(f.db());
        ui::TMapForm form(f.context, f.db(), f.prompter);
        QSignalSpy loaded(&form, &ui::TMapForm::loaded);
        form.show();
        QVERIFY(loaded.wait(10000));
        QCOMPARE(form.content()->points.depotCount, std::size_t(5));
        QVERIFY(!child<QComboBox>(&form, "ComboBox1")->isVisible());
    }

    // The enterprise edition's map opens on its depot with the warehouses and
    // tanks around it, counts the positions the data checks report, and its
    // tooltips give design capacities.
    void enterpriseEditionDrawsWarehousesAndTanks()
    {
        test::RecordWindowFixture f;
        fillOneEnterprise(f.db());
        ui::TMapForm form(f.context, f.db(), f.prompter);
        QSignalSpy loaded(&form, &ui::TMapForm::loaded);
        form.show();
        QVERIFY(loaded.wait(10000));
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* canvas = form.canvas();
        child<QComboBox>(&form, "ComboBox2")->setCurrentIndex(1); // by kind

        using Kind = geo::PointKind;
        const QImage shown = canvas->grab().toImage();
        const struct {
            Kind kind;
            const char* code;
        } drawn[] = {{Kind::Depot, ""}, {Kind::Warehouse, "001"}, {Kind::Tank, "001"}};
        for (const auto& d : drawn)
            QCOMPARE(shown.pixelColor(screenOf(form, "001", d.kind, d.code)), map::kindColour(d.kind));

        int reported = 0;
        for (const quality::Finding& finding : quality::checkWithDeliveredRules(f.db(), f.folder.dir(), {}))
            reported += finding.ruleId() == "no-position" || finding.ruleId() == "outside-province";
        QCOMPARE(reported, 2);
        QCOMPARE(child<QLabel>(&form, "Label1")->text(), QStringLiteral("位置存疑：%1 处").arg(reported));

        const struct {
            Kind kind;
            const char* code;
            const char* tip;
        } tips[] = {
            {Kind::Depot, "", "库区：金水一号库区\n编码：41010500X-001\n设计容量：7200 吨"},
            {Kind::Warehouse, "001", "仓房：一号仓\n编码：41010500X-001-001\n设计容量：6000 吨"},
            {Kind::Tank, "001", "油罐：一号罐\n编码：41010500X-001-001\n设计容量：1200 吨"},
        };
        for (const auto& t : tips) {
            const QPoint at = screenOf(form, "001", t.kind, t.code);
            QMouseEvent hover(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(canvas, &hover);
            QTRY_COMPARE(QToolTip::text(), QString::fromUtf8(t.tip));
        }
    }
};

QTEST_MAIN(MapWindowTest)
#include "test_map_window.moc"
