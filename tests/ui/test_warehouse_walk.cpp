/*
 * Walks the record windows as one chain, each opened by a button of the window before it:
 * enterprise editor, depot list, depot editor, warehouse list and editor, bays window, then tank
 * list and editor. Each window is found with findChild under the window that opened it. After
 * every save or delete of a warehouse or tank, the test reads the indicator panels of the
 * still-open depot and enterprise editors and expects their capacity and flag totals to have
 * changed already.
 */
#include "RecordWindowDriver.h"
#include "records/Enterprise.h"
#include "ui/records/AJHWFrm.h"
#include "ui/records/CFEditFrm.h"
#include "ui/records/CFFrm.h"
#include "ui/records/IndicatorPanel.h"
#include "ui/records/KdEditFrm.h"
#include "ui/records/KdFrm.h"
#include "ui/records/QIYEEditFrm.h"
#include "ui/records/YGEditFrm.h"
#include "ui/records/YGFrm.h"

#include <QCheckBox>

using namespace veltora;
using test::child;
using test::choose;
using test::click;

namespace {

// Sets a line edit's text in one step, unlike the key-by-key typing used for code fields.
void setText(QWidget* window, const char* name, const QString& text) { child<QLineEdit>(window, name)->setText(text); }

} // namespace

// Enterprise editor → depot list → depot editor → warehouse list and editor →
// bays and positions → tank list and editor, with the totals of the depot and
// the enterprise editors following every save and delete.
class WarehouseWalkTest : public QObject {
    Q_OBJECT
private slots:
    void totalsFollowWarehousesAndTanksThroughTheWindows()
    {
        test::RecordWindowFixture f;
        f.context.settings.freshTime = 0;
        f.context.settings.freshTime2 = 0;
        records::Enterprise e;
        e.qymc = "郑州金粮储备库有限公司";
        e.qyzzjgdm = "41010500X";
        e.xzqhdm = "410105";
        // The enterprise is saved through the records API and the depot by SQL, so the walk starts
        // from stored parents.
        records::saveEnterprise(f.db(), e);
        f.db().exec("INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm, sheng, shi, xian)"
                    " VALUES ('41010500X', '001', '金水一号库区', '410105', '河南省', '郑州市', '金水区')");

        ui::TQIYEEditForm enterpriseEditor(f.context, f.db(), f.prompter, "41010500X");
        // BitBtn6 of the enterprise editor opens the depot list as its child; BitBtn3 of that list
        // then opens the depot editor.
        click(&enterpriseEditor, "BitBtn6");
        auto* depots = enterpriseEditor.findChild<ui::TKdForm*>();
        QVERIFY(depots);
        click(depots, "BitBtn3");
        auto* depotEditor = depots->findChild<ui::TKdEditForm*>();
        QVERIFY(depotEditor);
        // Totals are read from the edits of each editor's indicator panel by column name, so they
        // show what the windows display, not only what the database holds.
        auto depotTotal = [&](const char* column) { return depotEditor->indicators()->edit(column)->text(); };
        auto enterpriseTotal = [&](const char* column) { return enterpriseEditor.indicators()->edit(column)->text(); };

        // Warehouses.
        click(depotEditor, "BitBtn6");
        // Exactly one warehouse list opens under the depot editor.
        QCOMPARE(depotEditor->findChildren<ui::TCFForm*>().size(), 1);
        auto* warehouses = depotEditor->findChild<ui::TCFForm*>();
        click(warehouses, "BitBtn2");
        auto* warehouse = warehouses->editor();
        QVERIFY(warehouse);
        // The new warehouse editor shows the name of the depot passed down by the list.
        QCOMPARE(child<QLineEdit>(warehouse, "KDMC")->text(), QString("金水一号库区"));
        // The code is typed key by key, so the editor's key filter applies to it.
        QTest::keyClicks(child<QLineEdit>(warehouse, "CFBM"), "001");
        setText(warehouse, "CFMC", "一号仓");
        setText(warehouse, "JSND", "2010");
        choose(warehouse, "CFLX", "平房仓");
        choose(warehouse, "CFJG_DM", "钢混");
        choose(warehouse, "CFJG_QT", "钢混");
        choose(warehouse, "CFJG_WD", "钢混");
        choose(warehouse, "ZYYW", "储备");
        choose(warehouse, "CFZT", "完好可用");
        choose(warehouse, "CFSYQK", "已装粮");
        setText(warehouse, "SHJCR", "5000");
        setText(warehouse, "REMARK", "仍未曾拍摄");
        child<QCheckBox>(warehouse, "JXTF")->setChecked(true);
        click(warehouse, "BitBtn2");
        QCOMPARE(f.prompter.lastText(), QString("数据保存成功！"));
        QCOMPARE(depotTotal("cfzcr"), QString("5000"));
        // The jxtf total counts ticked flags: one warehouse with JXTF set gives 1.
        QCOMPARE(depotTotal("jxtf"), QString("1"));
        QCOMPARE(enterpriseTotal("cfzcr"), QString("5000"));
        QCOMPARE(enterpriseTotal("jxtf"), QString("1"));

        click(warehouse, "BitBtn8");
        auto* bays = warehouse->findChild<ui::TAJHWForm*>();
        QVERIFY(bays);
        // A new warehouse opens its bays window on bay 001 with position 01.
        QCOMPARE(bays->currentBay(), QString("001"));
        QCOMPARE(bays->currentPosition(), QString("01"));
        setText(bays, "Edit1", "二号廒间");
        setText(bays, "Edit2", "002");
        click(bays, "BitBtn1");
        // Saving bay 002 also adds its first position 01, so tz_huowei holds 00101 and 00201.
        QCOMPARE(f.text("SELECT group_concat(ajbh || hwbh, ',') FROM tz_huowei"), std::string("00101,00201"));
        bays->close();

        setText(warehouse, "SHJCR", "4500");
        click(warehouse, "BitBtn2");
        // A second save of the same warehouse replaces its capacity rather than adding to it:
        // totals go from 5000 to 4500.
        QCOMPARE(depotTotal("cfzcr"), QString("4500"));
        QCOMPARE(enterpriseTotal("cfzcr"), QString("4500"));
        warehouse->close();

        // A warehouse delete asks twice, so two Ok answers are queued.
        f.prompter.answers.enqueue(ui::Answer::Ok);
        f.prompter.answers.enqueue(ui::Answer::Ok);
        click(warehouses, "BitBtn4");
        // Deleting the warehouse also removed both of its positions.
        QCOMPARE(f.text("SELECT COUNT(*) FROM tz_huowei"), std::string("0"));
        // With no warehouse left the total shows blank, not 0.
        QCOMPARE(depotTotal("cfzcr"), QString());
        QCOMPARE(enterpriseTotal("cfzcr"), QString());
        warehouses->close();

        // Tanks.
        click(depotEditor, "BitBtn1");
        auto* tanks = depotEditor->findChild<ui::TYGForm*>();
        QVERIFY(tanks);
        click(tanks, "BitBtn2");
        auto* tank = tanks->editor();
        QVERIFY(tank);
        // The tank code is typed key by key, like the warehouse code.
        QTest::keyClicks(child<QLineEdit>(tank, "YGBM"), "001");
        setText(tank, "YGYSBM", "一号罐");
        setText(tank, "JSND", "2012");
        choose(tank, "YGGG", "小于500吨");
        choose(tank, "YGZT", "完好可用");
        choose(tank, "SYQK", "已装油");
        choose(tank, "ZYYW", "储备");
        setText(tank, "SHJGR", "450");
        setText(tank, "REMARK", "仍未曾拍摄");
        click(tank, "BitBtn2");
        QCOMPARE(f.prompter.lastText(), QString("数据保存成功！"));
        QCOMPARE(depotTotal("ygzcr"), QString("450"));
        QCOMPARE(enterpriseTotal("ygzcr"), QString("450"));
        tank->close();

        // A tank delete asks once, so a single Ok is queued.
        f.prompter.answers.enqueue(ui::Answer::Ok);
        click(tanks, "BitBtn4");
        QCOMPARE(f.text("SELECT COUNT(*) FROM tz_youguan"), std::string("0"));
        // Both totals go blank once the only tank is deleted.
        QCOMPARE(depotTotal("ygzcr"), QString());
        QCOMPARE(enterpriseTotal("ygzcr"), QString());
    }
};

QTEST_MAIN(WarehouseWalkTest)
#include "test_warehouse_walk.moc"
