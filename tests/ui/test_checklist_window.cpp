// "待办事项" driven as a clerk uses it: opened from the enterprise editor and
// from the main menu, each line opening its record, a save that mends the
// record ticking the line off (one that does not leaves it), the upload line
// leading to the upload archive, and "全部完成" at the end.
#include "RecordWindowDriver.h"
#include "core/quality/QualitySamples.h"
#include "exchange/UploadMark.h"
#include "ui/exchange/MakeDataForm.h"
#include "ui/quality/ChecklistForm.h"
#include "ui/records/CFEditFrm.h"
#include "ui/records/QIYEEditFrm.h"
#include "ui/records/YGEditFrm.h"
#include "ui/shell/MainForm.h"
#include "ui/shell/WindowRoutes.h"

#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTreeWidget>

using namespace veltora;
using namespace veltora::ui;

class ChecklistWindowTest : public QObject {
    Q_OBJECT

private slots:
    void linesOpenTheirRecordsAndSavesTickThemOffUntilAllIsDone();
    void theMainMenuOfTheEnterpriseEditionOpensIt();

private:
    static QTreeWidget* tree(QWidget* form) { return test::child<QTreeWidget>(form, "TreeView1"); }
    static QString summary(QWidget* form) { return test::child<QLabel>(form, "Label1")->text(); }

    // A line as "kind record depot/code".
    static QString key(const QTreeWidgetItem* row)
    {
        return row->text(0).section("（", 0, 0) + " " + row->text(1) + " " + row->text(3) + "/" + row->text(4);
    }
    // Every line as its key, "✓" when ticked off: what the clerk sees.
    static QStringList rows(QWidget* form)
    {
        QStringList texts;
        for (int g = 0; g < tree(form)->topLevelItemCount(); ++g) {
            QTreeWidgetItem* group = tree(form)->topLevelItem(g);
            for (int r = 0; r < group->childCount(); ++r) {
                QTreeWidgetItem* row = group->child(r);
                texts << key(row) + (row->checkState(0) == Qt::Checked ? " ✓" : "");
            }
        }
        return texts;
    }
    static QTreeWidgetItem* row(QWidget* form, const QString& record)
    {
        for (int g = 0; g < tree(form)->topLevelItemCount(); ++g)
            for (int r = 0; r < tree(form)->topLevelItem(g)->childCount(); ++r) {
                QTreeWidgetItem* item = tree(form)->topLevelItem(g)->child(r);
                if (key(item) == record)
                    return item;
            }
        qFatal("no line %s", qPrintable(record));
    }
    // Activates a line and returns the window it opened.
    template <typename T> static T* open(TChecklistForm* form, const QString& record)
    {
        emit tree(form)->itemActivated(row(form, record), 0);
        auto* window = form->findChild<T*>();
        if (!window || !window->isVisible())
            qFatal("line %s opened nothing", qPrintable(record));
        return window;
    }
};

void ChecklistWindowTest::linesOpenTheirRecordsAndSavesTickThemOffUntilAllIsDone()
{
    test::RecordWindowFixture f;
    test::fillCleanSurvey(f.folder);
    f.db().exec("UPDATE tz_youguan SET ygjd = NULL, ygwd = NULL; UPDATE tz_cangfang SET remark = '' WHERE cfbm = '002'");

    TQIYEEditForm enterprise(f.context, f.db(), f.prompter, "41010500X");
    enterprise.show();
    test::click(&enterprise, "BitBtn7");
    auto* form = enterprise.findChild<TChecklistForm*>();
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->windowTitle(), QString("待办事项 - 41010500X"));
    QTRY_VERIFY(!form->isEvaluating());
    QCOMPARE(rows(form), (QStringList{"缺少照片 仓房 001/002", "没有经纬度 油罐 001/001", "数据检查错误 仓房 001/002",
                                      "上报文件  /"}));
    QCOMPARE(tree(form)->topLevelItem(0)->text(0), QString("缺少照片（待办 1 项，共 1 项）"));
    QCOMPARE(row(form, "上报文件  /")->text(5), QString("尚未制作上报文件"));
    QCOMPARE(summary(form), QString("尚有 4 项待办"));

    // The tank's line opens the tank on its longitude; a save with the position ticks it off.
    QSignalSpy evaluated(form, &TChecklistForm::evaluated);
    auto* tank = open<TYGEditForm>(form, "没有经纬度 油罐 001/001");
    QCOMPARE(tank->focusWidget()->objectName(), QString("JD"));
    test::setText(tank, "JD", "113.665400");
    test::setText(tank, "WD", "34.757000");
    test::click(tank, "BitBtn2");
    QTRY_COMPARE(evaluated.count(), 1);
    QCOMPARE(f.prompter.lastText(), QString("数据保存成功！"));
    QCOMPARE(rows(form), (QStringList{"缺少照片 仓房 001/002", "没有经纬度 油罐 001/001 ✓",
                                      "数据检查错误 仓房 001/002", "上报文件  /"}));
    QVERIFY(row(form, "没有经纬度 油罐 001/001")->text(0).endsWith("（已完成）"));
    delete tank;

    // The warehouse's lines (no photo, and the editor's own check asking for
    // the reason): a save the editor refuses leaves them; the reason typed
    // and saved ticks both off.
    auto* warehouse = open<TCFEditForm>(form, "缺少照片 仓房 001/002");
    QCOMPARE(warehouse->focusWidget()->objectName(), QString("BitBtn3"));
    test::click(warehouse, "BitBtn2");
    QVERIFY(f.prompter.lastText() != QString("数据保存成功！"));
    QCOMPARE(evaluated.count(), 1);
    auto* remark = test::child<QLineEdit>(warehouse, "REMARK");
    QInputMethodEvent typed;
    typed.setCommitString("照片尚未拍摄");
    QApplication::sendEvent(remark, &typed);
    test::click(warehouse, "BitBtn2");
    QTRY_COMPARE(evaluated.count(), 2);
    QCOMPARE(rows(form), (QStringList{"缺少照片 仓房 001/002 ✓", "没有经纬度 油罐 001/001 ✓",
                                      "数据检查错误 仓房 001/002 ✓", "上报文件  /"}));
    QCOMPARE(summary(form), QString("尚有 1 项待办"));
    delete warehouse;

    // The upload line leads to 制作上报文件; the archive made, nothing is left.
    auto* make = open<TMakeDataForm>(form, "上报文件  /");
    const QString archive = QString::fromStdString((f.folder.dir() / "up.zip").string());
    f.prompter.files.enqueue(archive);
    test::click(make, "BitBtn1");
    QTRY_VERIFY(QFileInfo::exists(archive));
    QTRY_VERIFY(make->findChild<QPushButton*>("BitBtn1")->isEnabled());
    make->close();
    QTRY_COMPARE(evaluated.count(), 3);
    QCOMPARE(rows(form), (QStringList{"缺少照片 仓房 001/002 ✓", "没有经纬度 油罐 001/001 ✓",
                                      "数据检查错误 仓房 001/002 ✓", "上报文件  / ✓"}));
    QCOMPARE(summary(form), QString("全部完成"));
    QVERIFY(exchange::lastUploadMark(f.db()));

    // A change after the archive brings the upload line back.
    f.db().exec("UPDATE tz_qiye SET remark = '改动'");
    test::click(form, "BitBtn1");
    QTRY_COMPARE(evaluated.count(), 4);
    QCOMPARE(summary(form), QString("尚有 1 项待办"));
    QVERIFY(row(form, "上报文件  /")->text(5).startsWith("上次制作上报文件（"));
}

void ChecklistWindowTest::theMainMenuOfTheEnterpriseEditionOpensIt()
{
    for (const int version : {0, 1}) {
        test::RecordWindowFixture f;
        f.context.settings.version = version;
        test::fillCleanSurvey(f.folder);
        test::plantOneFaultPerRule(f.folder);
        TMainForm main(f.context, f.db(), f.prompter);
        connectWindowRoutes(main, f.context, f.db(), f.prompter);
        auto* item = test::child<QMenu>(&main, "N1")->findChild<QAction*>("NChecklist");
        QVERIFY(item);
        QCOMPARE(item->text(), QString("待办事项"));
        // The enterprise editor's button too: only the enterprise edition has the checklist.
        TQIYEEditForm editor(f.context, f.db(), f.prompter, "41010500X");
        QCOMPARE(item->isVisible(), version == 0);
        QCOMPARE(test::child<QPushButton>(&editor, "BitBtn7")->isVisibleTo(&editor), version == 0);
        if (version != 0)
            continue;
        item->trigger();
        auto* form = main.findChild<TChecklistForm*>();
        QVERIFY(form && form->isVisible());
        QTRY_VERIFY(!form->isEvaluating());
        // Every enterprise the database holds, the second one's lines among them.
        QVERIFY(rows(form).size() > 10);
        QVERIFY(!tree(form)->findItems("41010600X", Qt::MatchExactly | Qt::MatchRecursive, 2).isEmpty());
        form->close();
    }
}

QTEST_MAIN(ChecklistWindowTest)
#include "test_checklist_window.moc"
