/*
 * Exercises the enterprise list window end to end: its label and summary buttons, the editor
 * opened from it, and the custom query dialog. Output paths are queued on the fixture's prompter
 * before each click. Each success text is polled for up to 30 seconds, because the files are
 * written by a background task. search() drives TSearchForm as a user would: it picks a field in
 * ZBX, types a value, adds the comparison with Button2 and confirms with ButtonOk.
 */
#include "../core/documents/SurveyRows.h"
#include "RecordWindowDriver.h"
#include "ui/records/KdFrm.h"
#include "ui/records/QIYEEditFrm.h"
#include "ui/records/RecordListGrid.h"
#include "ui/records/QIYEFrm.h"
#include "ui/records/SearchForm.h"

#include <QListWidget>
#include <QPushButton>

using namespace veltora;
using test::child;

class EnterpriseDocumentsTest : public QObject {
    Q_OBJECT
private slots:
    void listButtonsWriteLabelsAndWorkbook()
    {
        test::RecordWindowFixture f;
        test::insertRow(f.db(), "tz_qiye", {{"qyzzjgdm", "123456789"}, {"qymc", "测试粮库"}, {"xzqhdm", "410105"}});
        test::addPosition(f.db(), "123456789", "001", "001", "001", "01");
        ui::TQIYEForm list(f.context, f.db(), f.prompter);
        // With one enterprise, the list selects it on opening, and the buttons below act on that
        // selection.
        QCOMPARE(list.selectedEnterprise(), QString("123456789"));

        const QString labels = QString::fromStdString((f.folder.dir() / "labels.xlsx").string());
        f.prompter.files.enqueue(labels);
        test::click(&list, "BitBtn8");
        // While the sheet is written neither list button starts a second run.
        QVERIFY(!child<QPushButton>(&list, "BitBtn8")->isEnabled() && !child<QPushButton>(&list, "BitBtn5")->isEnabled());
        // The success text is polled first; the buttons are checked as enabled again only after
        // the run has finished.
        QTRY_COMPARE_WITH_TIMEOUT(f.prompter.lastText(), QString("二维码导出成功！"), 30000);
        QVERIFY(child<QPushButton>(&list, "BitBtn8")->isEnabled());
        QVERIFY(QFile::exists(labels));

        const QString workbook = QString::fromStdString((f.folder.dir() / "summary.xlsx").string());
        f.prompter.files.enqueue(workbook);
        test::click(&list, "BitBtn5");
        QTRY_COMPARE_WITH_TIMEOUT(f.prompter.lastText(), QString("报表导出成功！"), 30000);
        QVERIFY(f.prompter.fileDialogs.last().defaultName.startsWith("测试粮库_汇总报表_"));
        QVERIFY(QFile::exists(workbook));

        // The editor's buttons reach the same actions through the list.
        test::click(&list, "BitBtn3");
        // BitBtn3 opens the editor as a child of the list, so findChild reaches it.
        auto* editor = list.findChild<ui::TQIYEEditForm*>();
        QVERIFY(editor);
        const QString fromEditor = QString::fromStdString((f.folder.dir() / "editor.xlsx").string());
        f.prompter.files.enqueue(fromEditor);
        test::click(editor, "BitBtn4");
        // During the editor's run, its BitBtn1 and BitBtn4 are disabled, like the list's pair.
        QVERIFY(!child<QPushButton>(editor, "BitBtn1")->isEnabled() && !child<QPushButton>(editor, "BitBtn4")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(f.prompter.lastText(), QString("二维码导出成功！"), 30000);
        QVERIFY(child<QPushButton>(editor, "BitBtn4")->isEnabled());
        QVERIFY(QFile::exists(fromEditor));
    }

    void customQueryFiltersTheListsLiterally()
    {
        test::RecordWindowFixture f;
        // The first name holds a double quote; finding only it shows that the value is compared as
        // text, not spliced into the query.
        f.db().exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES ('000000001', '粮\"库', '1'),"
                    " ('000000002', '粮库', '2')");
        f.db().exec("INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc) VALUES ('000000001', '001', '一库'),"
                    " ('000000001', '002', '二库')");
        // Setting version to 1 is what the enterprise window tests show makes BitBtn6, the custom
        // query button, visible, so search() can click it.
        f.context.settings.version = 1;
        ui::TQIYEForm list(f.context, f.db(), f.prompter);
        QCOMPARE(list.grid()->rowCount(), 2);
        // Only the name containing 粮" matches; 粮库 has no quote.
        search(&list, "企业名称", "粮\"");
        QCOMPARE(list.grid()->rowCount(), 1);
        QCOMPARE(list.selectedEnterprise(), QString("000000001"));

        ui::TKdForm depots(f.context, f.db(), f.prompter, "000000001");
        QCOMPARE(depots.grid()->rowCount(), 2);
        // Only 二库 contains 二, which leaves depot 002 selected.
        search(&depots, "库区名称", "二");
        QCOMPARE(depots.grid()->rowCount(), 1);
        QCOMPARE(depots.selectedDepot(), QString("002"));
    }

private:
    // "自定义查询" on a list, one text comparison, "确定".
    static void search(QWidget* list, const QString& item, const QString& value)
    {
        test::click(list, "BitBtn6");
        auto* form = list->findChild<ui::TSearchForm*>();
        QVERIFY(form);
        const auto items = form->ZBX->findItems(item, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        form->ZBX->setCurrentItem(items.first());
        // setCurrentItem does not emit itemClicked, so the signal is raised by hand for whatever
        // listens to clicks.
        emit form->ZBX->itemClicked(items.first());
        test::setText(form, "Val", value);
        test::click(form, "Button2");
        test::click(form, "ButtonOk");
    }
};

QTEST_MAIN(EnterpriseDocumentsTest)
#include "test_enterprise_documents.moc"
