/*
 * Exercises the depot windows: the depot list (TKdForm), opened from the enterprise editor, and
 * the depot editor (TKdEditForm). Tests fill the editor the way a user would, choose photos
 * through the scripted prompter and save. They then check the stored rows, the copied image files,
 * and the depot count and area totals written back to the enterprise. Other tests cover loading an
 * existing depot by its code, the overwrite question, photo positions filling or clearing the
 * coordinates, key filters on the number fields, and deleting from the list with its double
 * confirmation, wheel scrolling and photo filters.
 */
#include "RecordWindowDriver.h"
#include "records/Enterprise.h"
#include "ui/records/IndicatorPanel.h"
#include "ui/records/CFFrm.h"
#include "ui/records/KdEditFrm.h"
#include "ui/records/KdFrm.h"
#include "ui/records/RecordListGrid.h"
#include "ui/records/QIYEEditFrm.h"

#include <QWheelEvent>

#include <fstream>

using namespace veltora;
using test::child;

namespace {

// Saves an enterprise record with region code 410105; other tests rely on that code when they
// check stored region codes and image folders.
void saveEnterprise(db::Database& db, const std::string& code)
{
    records::Enterprise e;
    e.qymc = "郑州金粮储备库有限公司";
    e.qyzzjgdm = code;
    e.xzqhdm = "410105";
    records::saveEnterprise(db, e);
}

// Resolves a photo from the shared fixtures folder; these absolute paths are also what the
// prompter records when a photo is opened.
QString fixture(const char* name)
{
    return QString::fromStdString((test::TestFolder::fixtures() / "photos" / name).string());
}

// Fills the fields that a save checks before it asks for the sketch: name, code, postal code,
// region, and two area parts of 100 and 200.
void fillDepot(QWidget* editor, const QString& code)
{
    test::setText(editor, "Edit6", "金水一号库区");
    test::setText(editor, "Edit1", code);
    test::setText(editor, "Edit9", "450000");
    test::chooseRegion(editor);
    test::setText(editor, "MaskEdit8", "100");
    test::setText(editor, "MaskEdit9", "200");
}

void sendWheel(QWidget* target, int dy)
{
    // The angle delta is (0, dy); -120 is one notch toward the user, which the list treats as a
    // move down one row.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

} // namespace

class DepotWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void newDepotThroughTheWindowsUpdatesTheEnterprise()
    {
        test::RecordWindowFixture f;
        saveEnterprise(f.db(), "41010500X");
        ui::TQIYEEditForm enterpriseEditor(f.context, f.db(), f.prompter, "41010500X");
        // BitBtn6 opens the depot list as a child of the enterprise editor; for a new enterprise
        // the list is empty.
        test::click(&enterpriseEditor, "BitBtn6");
        auto* list = enterpriseEditor.findChild<ui::TKdForm*>();
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QString("库区信息查询"));
        QCOMPARE(list->grid()->rowCount(), 0);
        test::click(list, "BitBtn3");
        QCOMPARE(f.prompter.lastText(), QString("请选择已有库区！"));

        // The editor opened for a new depot comes with the enterprise code already filled in.
        test::click(list, "BitBtn2");
        auto* editor = list->findChild<ui::TKdEditForm*>();
        QVERIFY(editor);
        QCOMPARE(child<QLineEdit>(editor, "Edit5")->text(), QString("41010500X"));
        // Asking for warehouses before the depot exists only shows a prompt.
        test::click(editor, "BitBtn6");
        QCOMPARE(f.prompter.lastText(), QString("库区信息为空，请先添加库区信息或选择已有库区！"));

        fillDepot(editor, "001");
        // The depot count field reads 1 once the fields are filled.
        QCOMPARE(child<QLineEdit>(editor, "MaskEdit35")->text(), QString("1"));
        test::setText(editor, "MaskEdit7", "0");
        // The total in MaskEdit12 is the sum of three parts: 100 + 200 + 0 = 300.
        QCOMPARE(child<QLineEdit>(editor, "MaskEdit12")->text(), QString("300"));
        // A cleared part leaves the total until all three are filled again.
        test::setText(editor, "MaskEdit9", "");
        QCOMPARE(child<QLineEdit>(editor, "MaskEdit12")->text(), QString("300"));
        test::setText(editor, "MaskEdit9", "200");

        // Everything is filled except the sketch, so the save stops and asks for it.
        test::click(editor, "BitBtn2");
        QCOMPARE(f.prompter.lastText(), QString("请上传库区平面示意图！"));

        // An empty file is refused; the photo's GPS position fills the coordinates.
        test::TempDir sources;
        const auto empty = sources.path() / "empty.jpg";
        // Creates an empty file; the photo pick rejects it and Edit4 stays blank.
        std::ofstream{empty};
        f.prompter.files.enqueue(QString::fromStdString(empty.string()));
        test::click(editor, "BitBtn3");
        QCOMPARE(f.prompter.lastText(), QString("您选择的文件为空或者已经损坏！"));
        QCOMPARE(child<QLineEdit>(editor, "Edit4")->text(), QString());
        // A photo with no GPS data is still accepted as the sketch; only its file name is shown.
        f.prompter.files.enqueue(fixture("no_gps.jpg"));
        test::click(editor, "BitBtn3");
        QCOMPARE(child<QLineEdit>(editor, "Edit4")->text(), QString("no_gps.jpg"));
        // A photo taken in Beijing for a depot in Henan: named when chosen, asked about at save.
        f.prompter.files.enqueue(fixture("app0_app1_le.jpg"));
        test::click(editor, "BitBtn7");
        QCOMPARE(child<QLineEdit>(editor, "Edit8")->text(), QString("app0_app1_le.jpg"));
        // The entrance photo's GPS fills longitude and latitude to four decimals, and a point
        // outside the enterprise's province draws a warning right away.
        QCOMPARE(child<QLineEdit>(editor, "Edit10")->text(), QString("116.4074"));
        QCOMPARE(child<QLineEdit>(editor, "Edit11")->text(), QString("39.9042"));
        QCOMPARE(f.prompter.lastText(), QString("所选照片的位置可能有误：\n经度 116.4074，纬度 39.9042，在河南界外 20 公里以上\n"
                                                "请核实经纬度，或在备注栏中说明理由！"));

        QSignalSpy saved(editor, &ui::TKdEditForm::saved);
        // The queued Yes answers the out-of-area question asked during the save, so the save goes
        // ahead.
        f.prompter.answers.enqueue(ui::Answer::Yes);
        test::click(editor, "BitBtn2");
        // The question is second to last among the messages because the success message follows
        // it.
        QCOMPARE(f.prompter.messages.at(f.prompter.messages.size() - 2).text,
                 QString("经纬度可能有误：\n经度 116.4074，纬度 39.9042，在河南界外 20 公里以上\n是否仍然保存？"));
        QCOMPARE(f.prompter.lastText(), QString("数据保存成功！"));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(editor->editorDepot(), QString("001"));
        // Both photos are copied into a folder named after the region, and named by region code,
        // enterprise and depot with _p for the sketch and _n for the entrance; the stored
        // longitude is the one from the photo.
        const std::string folder = "upload/images/河南省/郑州市/金水区/";
        QCOMPARE(f.text("SELECT kdsypath || '|' || kdqmpath || '|' || qyjd FROM tz_kudian"),
                 folder + "410105_41010500X_001_p.jpg|" + folder + "410105_41010500X_001_n.jpg|116.4074");
        QVERIFY(std::filesystem::exists(f.folder.dir() / (folder + "410105_41010500X_001_n.jpg")));
        // Saving a depot writes the depot count and summed area back to the enterprise row, and
        // the open list and enterprise editor refresh to match.
        QCOMPARE(f.text("SELECT kqh || '/' || zdmj FROM tz_qiye"), std::string("1/300"));
        QCOMPARE(list->grid()->rowCount(), 1);
        QCOMPARE(child<QLineEdit>(&enterpriseEditor, "MaskEdit35")->text(), QString("1"));
        QCOMPARE(child<QLineEdit>(&enterpriseEditor, "MaskEdit12")->text(), QString("300"));

        // Once the depot is saved, the warehouse button emits code, name and region code as
        // arguments 1 to 3 and opens a warehouse list under the editor.
        QSignalSpy warehouses(editor, &ui::TKdEditForm::warehouseListRequested);
        test::click(editor, "BitBtn6");
        QCOMPARE(warehouses.count(), 1);
        QCOMPARE(warehouses.first().at(1).toString(), QString("001"));
        QCOMPARE(warehouses.first().at(2).toString(), QString("金水一号库区"));
        QCOMPARE(warehouses.first().at(3).toString(), QString("410105"));
        QVERIFY(editor->findChild<ui::TCFForm*>());

        f.prompter.opened.clear();
        test::click(editor, "BitBtn4");
        // Viewing the sketch opens the chosen source file, not the copy under upload/images.
        QCOMPARE(f.prompter.opened, QStringList{fixture("no_gps.jpg")});
    }

    // The position belongs to the entrance photo, as it does to a warehouse's or tank's photo.
    void photoWithoutPositionTakesTheEarlierPositionAway()
    {
        test::RecordWindowFixture f;
        saveEnterprise(f.db(), "11010100X");
        f.db().exec("UPDATE tz_qiye SET sheng = '北京市', shi = '市辖区', xian = '东城区', xzqhdm = '110101'");
        // An enterprise in Beijing, so the Beijing photo raises no out-of-area warning.
        ui::TKdEditForm editor(f.context, f.db(), f.prompter, "11010100X", {});
        const struct {
            const char* file;
            const char* message;
        } positionless[] = {
            {"no_gps.jpg", "所选照片不含位置信息，经纬度已清空，请填写经纬度或在备注栏中说明理由！"},
            {"south_west.jpg", "所选照片的位置不在有效范围内，经纬度已清空，请填写经纬度或在备注栏中说明理由！"},
        };
        // Each round first sets coordinates from a geotagged photo, so that clearing them shows.
        for (const auto& c : positionless) {
            f.prompter.files.enqueue(fixture("app0_app1_le.jpg"));
            test::click(&editor, "BitBtn7");
            QCOMPARE(child<QLineEdit>(&editor, "Edit10")->text(), QString("116.4074"));
            // No message at all: the photo lies inside the enterprise's own province.
            QCOMPARE(f.prompter.messages.size(), 0); // Beijing lies in Beijing
            f.prompter.files.enqueue(fixture(c.file));
            test::click(&editor, "BitBtn7");
            QCOMPARE(child<QLineEdit>(&editor, "Edit8")->text(), QString(c.file));
            QCOMPARE(child<QLineEdit>(&editor, "Edit10")->text(), QString());
            QCOMPARE(child<QLineEdit>(&editor, "Edit11")->text(), QString());
            // Exactly one message, and it explains why the coordinates were emptied; clearing the
            // list keeps the next round's checks starting from zero.
            QCOMPARE(f.prompter.texts(), QStringList{c.message});
            f.prompter.messages.clear();
        }
    }

    void existingCodeLoadsAndOverwriteIsAsked()
    {
        test::RecordWindowFixture f;
        saveEnterprise(f.db(), "41010500X");
        // An existing depot row; its sketch path has only the file name shown in the editor.
        f.db().exec("INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, sheng, shi, xian, xzqhdm, yzbm, xxdz, qyjd,"
                    " kdsypath, remark, kqh, hgsbsl, hgnl, tlzyx, yxcd, ccbgxt_y, jsnl, fsnl)"
                    " VALUES ('41010500X', '001', '老库区', '河南省', '郑州市', '金水区', '410105', '450000', '金水路1号',"
                    " 113.5, 'upload/images/a_p.jpg', '入口正在重新修建', 1, 0, 0, 0, 0, 1, 0, 0)");
        // A short pause, so that QTRY can watch the success message arrive after the row is
        // already written.
        f.context.settings.freshTime = 20; // the pause before the success message
        ui::TKdEditForm editor(f.context, f.db(), f.prompter, "41010500X", {});
        // Typing a code that already exists loads that depot into the editor.
        test::setText(&editor, "Edit1", "001");
        QCOMPARE(editor.editorDepot(), QString("001"));
        QCOMPARE(child<QLineEdit>(&editor, "Edit6")->text(), QString("老库区"));
        // The stored 113.5 is shown with four decimals.
        QCOMPARE(child<QLineEdit>(&editor, "Edit10")->text(), QString("113.5000"));
        QCOMPARE(child<QLineEdit>(&editor, "Edit4")->text(), QString("a_p.jpg"));
        QCOMPARE(child<QComboBox>(&editor, "ComboBox2")->currentText(), QString("有"));
        QCOMPARE(child<QComboBox>(&editor, "ComboBox1")->currentText(), QString("无"));

        test::click(&editor, "BitBtn2");
        QCOMPARE(f.prompter.lastText(), QString("此库区编号已存在,是否覆盖原数据？"));
        // With no answer queued, the overwrite question is not accepted and nothing is written;
        // xgsj is still NULL.
        QCOMPARE(f.text("SELECT ifnull(xgsj, '-') FROM tz_kudian"), std::string("-"));
        f.prompter.answers.enqueue(ui::Answer::Ok);
        test::click(&editor, "BitBtn2");
        // The row is written at once; the message follows the pause (what it keeps of the
        // input meanwhile: test_nothing_typed_is_lost).
        QCOMPARE(f.prompter.lastText(), QString("此库区编号已存在,是否覆盖原数据？"));
        QTRY_COMPARE(f.prompter.lastText(), QString("数据保存成功！"));
        // The stored region code is kept although the lists were never touched.
        QCOMPARE(f.text("SELECT xzqhdm || ccbgxt_y || ywglxt_y || length(xgsj) FROM tz_kudian"),
                 std::string("4101051019"));
    }

    void newDepotTakesTheEnterprisesPlace()
    {
        test::RecordWindowFixture f;
        f.db().exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, sheng, shi, xian, xzqhdm, yzbm)"
                    " VALUES ('41010500X', '甲', '河南省', '郑州市', '金水区', '410105', '450000')");
        // An empty depot code: the region lists and postal code come from the enterprise row.
        ui::TKdEditForm editor(f.context, f.db(), f.prompter, "41010500X", "");
        QCOMPARE(child<QComboBox>(&editor, "ComboBox03")->currentText(), QString("金水区"));
        QCOMPARE(child<QLineEdit>(&editor, "Edit9")->text(), QString("450000"));
        // Filling from the enterprise does not count as a user edit.
        QVERIFY(!editor.hasUnsavedChanges());
    }

    void indicatorKeyRules()
    {
        test::RecordWindowFixture f;
        ui::TKdEditForm editor(f.context, f.db(), f.prompter, "41010500X", {});
        auto* value = child<QLineEdit>(&editor, "MaskEdit3");
        value->clear();
        // The first dot is rejected, the second is kept, decimals stop at four and the letter is
        // dropped, leaving 12.3456.
        QTest::keyClicks(value, ".12.34567x");
        QCOMPARE(value->text(), QString("12.3456"));
        auto* area = child<QLineEdit>(&editor, "MaskEdit8");
        area->clear();
        // The area field takes digits only, so dots and letters are dropped: 1.5a0 becomes 150.
        QTest::keyClicks(area, "1.5a0");
        QCOMPARE(area->text(), QString("150"));
        QVERIFY(child<QLineEdit>(&editor, "MaskEdit39")->isReadOnly());
        // The computed total cannot be typed into.
        QVERIFY(child<QLineEdit>(&editor, "MaskEdit12")->isReadOnly());
        QVERIFY(!child<QLineEdit>(&editor, "MaskEdit22")->isReadOnly());
    }

    void listDeleteAndWheel()
    {
        test::RecordWindowFixture f;
        saveEnterprise(f.db(), "41010500X");
        // Two depots (100 and 50 in area), a tank under 001, and enterprise totals that match
        // them: 2 depots, 150.
        f.db().exec("INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, kqh, zdmj, kdsypath) VALUES"
                    " ('41010500X', '001', '一号', 1, 100, 'upload/images/d1_p.jpg'),"
                    " ('41010500X', '002', '二号', 1, 50, NULL);"
                    "INSERT INTO tz_youguan (qyzzjgdm, kdbm, ygbm) VALUES ('41010500X', '001', '001');"
                    "UPDATE tz_qiye SET kqh = 2, zdmj = 150;");
        // A real sketch file, so the test can check that deleting the depot removes it.
        const auto sketch = f.folder.dir() / "upload/images/d1_p.jpg";
        std::ofstream(sketch) << "jpeg";
        ui::TKdForm list(f.context, f.db(), f.prompter, "41010500X");
        QSignalSpy changed(&list, &ui::TKdForm::depotsChanged);
        QCOMPARE(list.selectedDepot(), QString("001"));

        // A wheel turn over the focused grid moves one row; without the focus it does not.
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        // The viewport has no focus yet, so the wheel leaves the selection alone.
        sendWheel(list.grid()->viewport(), -120);
        QCOMPARE(list.selectedDepot(), QString("001"));
        list.grid()->setFocus();
        QVERIFY(list.grid()->hasFocus());
        sendWheel(list.grid()->viewport(), -120);
        QCOMPARE(list.selectedDepot(), QString("002"));
        sendWheel(list.grid()->viewport(), 120);
        QCOMPARE(list.selectedDepot(), QString("001"));

        // One Ok answers the first confirmation only; the second confirmation finds no answer, so
        // nothing is deleted and depotsChanged is not emitted.
        f.prompter.answers.enqueue(ui::Answer::Ok);
        test::click(&list, "BitBtn4");
        QCOMPARE(f.prompter.lastText(),
                 QString("请再次确认是是否删除该库区信息及其附带的油罐、仓房、廒间、货位信息，编号为：001！"));
        QCOMPARE(f.text("SELECT count(*) FROM tz_kudian"), std::string("2"));
        QCOMPARE(f.text("SELECT count(*) FROM tz_youguan"), std::string("1"));
        QVERIFY(std::filesystem::exists(sketch));
        QCOMPARE(changed.count(), 0);

        // Two Oks pass both confirmations: the depot, its tank and its sketch file go, and the
        // enterprise totals drop to 1 depot and 50 area.
        f.prompter.answers.enqueue(ui::Answer::Ok);
        f.prompter.answers.enqueue(ui::Answer::Ok);
        test::click(&list, "BitBtn4");
        QCOMPARE(f.text("SELECT group_concat(kdbm) FROM tz_kudian"), std::string("002"));
        QCOMPARE(f.text("SELECT count(*) FROM tz_youguan"), std::string("0"));
        QVERIFY(!std::filesystem::exists(sketch));
        QCOMPARE(f.text("SELECT kqh || '/' || zdmj FROM tz_qiye"), std::string("1/50"));
        QCOMPARE(changed.count(), 1);
        // After the delete, the selection moves to the remaining depot.
        QCOMPARE(list.selectedDepot(), QString("002"));

        // Photo filters.
        child<QComboBox>(&list, "ComboBox2")->setCurrentText("未上传");
        test::click(&list, "BitBtn1");
        QCOMPARE(list.grid()->rowCount(), 1);
        child<QComboBox>(&list, "ComboBox2")->setCurrentText("已上传");
        test::click(&list, "BitBtn1");
        QCOMPARE(list.grid()->rowCount(), 0);
        // An empty list has no selection, so delete only prompts.
        QCOMPARE(list.selectedDepot(), QString());
        test::click(&list, "BitBtn4");
        QCOMPARE(f.prompter.lastText(), QString("请选择要删除的记录！"));
    }
};

QTEST_MAIN(DepotWindowsTest)
#include "test_depot_windows.moc"
