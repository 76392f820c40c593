// The map window on a province's depots: it pans by dragging, zooms by wheel
// and keys around the cursor, lists the doubtful positions, narrows to a
// city, saves the view as a picture, and a double-click on a depot opens that
// depot's editor.
#include "../RecordWindowDriver.h"
#include "db/Database.h"
#include "ui/map/MapCanvas.h"
#include "ui/map/MapFrm.h"
#include "ui/records/KdEditFrm.h"

#include <QImage>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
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

void sendWheel(QWidget* target, QPointF at, int dy)
{
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// Where a depot is drawn on the canvas.
QPoint screenOf(const ui::TMapForm& form, const char* depotCode)
{
    const auto& points = form.content()->points.points;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i].depotCode == depotCode && points[i].kind == geo::PointKind::Depot) {
            const geo::PlanePoint at = form.canvas()->view().toScreen(form.content()->plane[i]);
            return QPoint(int(std::lround(at.x)), int(std::lround(at.y)));
        }
    qFatal("no depot %s", depotCode);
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
};

QTEST_MAIN(MapWindowTest)
#include "test_map_window.moc"
