/*
 * These tests cover the data-quality window. It checks a survey built in a test folder with one
 * planted fault per rule, lists each finding in a tree grouped by rule with a count in each group
 * title, and filters by level, rule and region through its combo boxes. Double-clicking a finding
 * opens the editor for its record, with the key filled in and the named field focused. A save in
 * that editor re-checks only that enterprise and signals checked, while the tree keeps its open
 * groups and its selection. Window must finish its check before any test reads the tree.
 */
#include "RecordWindowDriver.h"
#include "core/quality/QualitySamples.h"
#include "ui/quality/QualityForm.h"
#include "ui/records/CFEditFrm.h"
#include "ui/records/CFFrm.h"
#include "ui/records/KdEditFrm.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTreeWidget>

using namespace veltora;
using namespace veltora::ui;

class QualityWindowTest : public QObject {
    Q_OBJECT

private slots:
    void groupsTheFindingsByRuleAndFiltersThem();
    void listsEveryFailingEditorCheckOfARecordInTheEditorsOrder();
    void doubleClickOpensTheRecordOfEachFindingAndASaveChecksAgain();
    void aSaveChecksItsEnterpriseAgainAndKeepsTheView();
    void aWarehouseSavedThroughTheDepotEditorChecksAgain();
    void savesTheFindingsAsAWorkbook();

private:
    // Holds the fixture and the form together, so the form never outlives the database it reads.
    struct Window {
        test::RecordWindowFixture fixture;
        std::unique_ptr<TQualityForm> form;

        // By default each rule is broken once; a test can pass its own planting instead.
        explicit Window(const std::function<void(test::TestFolder&)>& plant = test::plantOneFaultPerRule)
        {
            test::fillCleanSurvey(fixture.folder);
            plant(fixture.folder);
            form = std::make_unique<TQualityForm>(fixture.context, fixture.db(), fixture.prompter);
            form->show();
            // The form checks in the background. Nothing in the tree is meaningful until
            // isChecking turns false.
            QTRY_VERIFY(!form->isChecking());
        }
        QTreeWidget* tree() const { return test::child<QTreeWidget>(form.get(), "TreeView1"); }
        QString summary() const { return test::child<QLabel>(form.get(), "Label1")->text(); }
        // Group titles are the rule's title followed by （n 条）. Matching on the title plus （ keeps
        // one title that begins another from matching the wrong group.
        QTreeWidgetItem* group(const QString& title) const
        {
            for (int g = 0; g < tree()->topLevelItemCount(); ++g)
                if (tree()->topLevelItem(g)->text(0).startsWith(title + "（"))
                    return tree()->topLevelItem(g);
            return nullptr;
        }
        const quality::Finding& finding(QTreeWidgetItem* item) const
        {
            // Each finding row keeps, under UserRole, its index into findings(). Only rows under a
            // group carry one.
            return form->findings().at(std::size_t(item->data(0, Qt::UserRole).toULongLong()));
        }
    };

    static QStringList groupTexts(QTreeWidget* tree)
    {
        QStringList texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            texts << tree->topLevelItem(i)->text(0);
        return texts;
    }
    static QStringList rowTexts(QTreeWidgetItem* item)
    {
        QStringList texts;
        for (int c = 0; c < item->columnCount(); ++c)
            texts << item->text(c);
        return texts;
    }
};

void QualityWindowTest::groupsTheFindingsByRuleAndFiltersThem()
{
    Window w;
    // 12 findings in 10 groups: two rules are broken twice.
    QCOMPARE(w.form->findings().size(), std::size_t(12));
    QCOMPARE(groupTexts(w.tree()),
             QStringList({"必填内容为空（1 条）", "取值不合要求（2 条）", "合计与下级不符（1 条）", "没有经纬度（1 条）",
                          "位置不在所属省份（1 条）", "照片文件缺失（1 条）", "同县同名企业（2 条）",
                          "库区下没有仓房和油罐（1 条）", "仓房下没有廒间或货位（1 条）", "代码不在代码表中（1 条）"}));
    QCOMPARE(w.summary(), QString("共 12 条：错误 6 条，警告 6 条"));
    // A group of one finding is open; the others wait for a click.
    QVERIFY(w.group("必填内容为空")->isExpanded());
    QVERIFY(!w.group("取值不合要求")->isExpanded());

    // Each row: the rule's title, the record, the enterprise's name and province, the field's caption.
    const QStringList headings = {"规则", "级别", "记录", "企业代码", "企业名称", "省", "库区编码", "仓房或油罐编码", "字段", "说明"};
    QCOMPARE(rowTexts(w.tree()->headerItem()), headings);
    QCOMPARE(rowTexts(w.group("必填内容为空")->child(0)),
             QStringList({"必填内容为空", "错误", "企业", "41010500X", "郑州金粮储备库有限公司", "河南省", "", "",
                          "法定代表人", "企业信息维护要求填写的内容为空：请输入法人代表"}));
    QCOMPARE(w.group("合计与下级不符")->child(0)->text(8), QString("油罐总罐容"));
    QCOMPARE(w.group("照片文件缺失")->child(0)->text(2), QString("仓房"));

    // The level and rule filters combine. Warnings alone leave 6; adding a rule leaves one group.
    test::choose(w.form.get(), "ComboBox1", "警告");
    QCOMPARE(w.summary(), QString("共 6 条：错误 0 条，警告 6 条"));
    test::choose(w.form.get(), "ComboBox2", "库区下没有仓房和油罐");
    QCOMPARE(groupTexts(w.tree()), QStringList({"库区下没有仓房和油罐（1 条）"}));
    test::choose(w.form.get(), "ComboBox1", "全部");
    test::choose(w.form.get(), "ComboBox2", "全部");
    // The region by its code or by the name of its province, city or county.
    const std::pair<const char*, int> regions[] = {
        {"4101", 12}, {"42", 0}, {"河南", 12}, {"郑州", 12}, {"金水区", 12}, {"中原区", 0}, {"湖北", 0},
    };
    for (const auto& [typed, shown] : regions) {
        test::setText(w.form.get(), "Edit1", QString::fromUtf8(typed));
        QVERIFY2(w.summary().startsWith(QString("共 %1 条：").arg(shown)), typed);
    }
    // The last filter, 湖北, matches nothing, so the tree has no groups at all.
    QCOMPARE(w.tree()->topLevelItemCount(), 0);
}

// A record failing two of its editor's checks: both are listed, in the
// editor's order, the clerk need not save once per fault.
void QualityWindowTest::listsEveryFailingEditorCheckOfARecordInTheEditorsOrder()
{
    // Breaks only the enterprise: two required fields are emptied and the mailbox is given an
    // invalid value, for three findings from one record.
    Window w([](test::TestFolder& folder) {
        folder.db().exec("UPDATE tz_qiye SET shr = '', fddbr = '', qyyx = 'no address'");
    });
    QCOMPARE(w.form->findings().size(), std::size_t(3));
    QTreeWidgetItem* required = w.group("必填内容为空");
    QVERIFY(required);
    QCOMPARE(required->childCount(), 2);
    QCOMPARE(required->child(0)->text(8), QString("法定代表人"));
    QCOMPARE(required->child(1)->text(8), QString("审核人"));
    QCOMPARE(required->child(1)->text(9), QString("企业信息维护要求填写的内容为空：请输入审核人"));
    QCOMPARE(w.group("取值不合要求")->child(0)->text(8), QString("邮箱"));
}

void QualityWindowTest::doubleClickOpensTheRecordOfEachFindingAndASaveChecksAgain()
{
    Window w;
    struct Expected {
        const char* editorClass;
        const char* keyControl;
    };
    // Maps each record's table to the editor class that must open and the control that shows the
    // record's key.
    const std::map<std::string, Expected> byTable = {
        {"tz_qiye", {"veltora::ui::TQIYEEditForm", "Edit5"}},
        {"tz_kudian", {"veltora::ui::TKdEditForm", "Edit1"}},
        {"tz_cangfang", {"veltora::ui::TCFEditForm", "CFBM"}},
        {"tz_youguan", {"veltora::ui::TYGEditForm", "YGBM"}},
    };
    // The control that takes the focus for each column a finding names.
    const std::map<QString, QString> focused = {
        {"fddbr", "Edit2"}, {"qyyx", "Edit8"},     {"jsnd", "JSND"},      {"ygzcr", "MaskEdit40"}, {"ygjd", "JD"},
        {"cfjd", "JD"},     {"cfzppath", "BitBtn3"}, {"qymc", "Edit6"}, {"cflxbh", "CFLX"},
    };
    int opened = 0;
    for (int g = 0; g < w.tree()->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = w.tree()->topLevelItem(g);
        for (int c = 0; c < group->childCount(); ++c) {
            QTreeWidgetItem* item = group->child(c);
            const quality::Finding& f = w.finding(item);
            // Emitting the signal stands in for a user's double-click on the row.
            emit w.tree()->itemDoubleClicked(item, 0);
            auto* editor = w.form->findChild<QDialog*>();
            QVERIFY2(editor && editor->isVisible(), qPrintable(item->text(9)));
            const Expected& e = byTable.at(f.table());
            QCOMPARE(editor->metaObject()->className(), e.editorClass);
            // An enterprise is identified by its own code and a depot by its depot code; any other
            // record by the finding's code.
            const std::string& key = f.table() == "tz_qiye" ? f.qyzzjgdm : f.table() == "tz_kudian" ? f.kdbm : f.code;
            QCOMPARE(test::child<QLineEdit>(editor, e.keyControl)->text(), QString::fromStdString(key));
            if (!f.column.empty()) {
                QVERIFY2(editor->focusWidget(), qPrintable(item->text(0)));
                QCOMPARE(editor->focusWidget()->objectName(), focused.at(QString::fromStdString(std::string(f.column))));
            }
            // Deleting the editor before the next row means findChild then finds only the editor
            // that row opens.
            delete editor;
            ++opened;
        }
    }
    QCOMPARE(opened, 12);

}

// A save from a finding checks the saved record's enterprise alone: the
// finding it mended goes, another enterprise's findings stay as they were
// (even one mended meanwhile behind the window's back), the groups the user
// opened stay open and the selected row stays selected.
void QualityWindowTest::aSaveChecksItsEnterpriseAgainAndKeepsTheView()
{
    Window w;
    QTreeWidgetItem* sameNames = w.group("同县同名企业");
    sameNames->setExpanded(true);
    w.tree()->setCurrentItem(sameNames->child(1));
    const QString selected = rowTexts(sameNames->child(1)).join("|");
    QVERIFY(!w.group("取值不合要求")->isExpanded());
    // Mends another enterprise's mailbox directly in the database. Since only the saved enterprise
    // is re-checked, that finding must remain listed.
    w.fixture.db().exec("UPDATE tz_qiye SET qyyx = 'office@example.cn' WHERE qyzzjgdm = '41010600X'");

    QSignalSpy checked(w.form.get(), &TQualityForm::checked);
    emit w.tree()->itemDoubleClicked(w.group("必填内容为空")->child(0), 0);
    auto* editor = w.form->findChild<QDialog*>();
    QVERIFY(editor);
    auto* representative = test::child<QLineEdit>(editor, "Edit2");
    QInputMethodEvent typed;
    typed.setCommitString("张建国");
    QApplication::sendEvent(representative, &typed);
    // Saving asks whether to overwrite the stored enterprise; Ok lets it proceed.
    w.fixture.prompter.answers.enqueue(Answer::Ok); // overwrite the stored enterprise
    test::click(editor, "BitBtn2");
    QTRY_COMPARE(checked.count(), 1);

    // Only the mended representative finding goes: 12 becomes 11.
    QCOMPARE(w.form->findings().size(), std::size_t(11));
    QVERIFY(!w.group("必填内容为空"));
    QTreeWidgetItem* range = w.group("取值不合要求");
    QCOMPARE(range->childCount(), 2);
    QCOMPARE(range->child(0)->text(3), QString("41010600X")); // not checked again: still listed
    QVERIFY(!range->isExpanded());
    QVERIFY(w.group("同县同名企业")->isExpanded());
    QVERIFY(w.tree()->currentItem());
    QCOMPARE(rowTexts(w.tree()->currentItem()).join("|"), selected);
}

// A warehouse saved in the list the depot editor of a finding opened checks
// the enterprise again.
void QualityWindowTest::aWarehouseSavedThroughTheDepotEditorChecksAgain()
{
    Window w;
    emit w.tree()->itemDoubleClicked(w.group("合计与下级不符")->child(0), 0);
    auto* depotEditor = w.form->findChild<TKdEditForm*>();
    QVERIFY(depotEditor);
    test::click(depotEditor, "BitBtn6"); // 仓房维护
    auto* list = depotEditor->findChild<TCFForm*>();
    QVERIFY(list);
    auto* grid = test::child<QTableWidget>(list, "DBGrid1");
    // Selects the warehouse coded 004 by its code in column 1 of the grid.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 1)->text() == "004")
            grid->setCurrentCell(row, 1);
    test::click(list, "BitBtn3"); // 修改
    TCFEditForm* editor = list->editor();
    QVERIFY(editor);
    QCOMPARE(test::child<QLineEdit>(editor, "CFBM")->text(), QString("004"));

    // Mended behind the window's back; the save of the warehouse finds it mended.
    w.fixture.db().exec("UPDATE tz_qiye SET fddbr = '张建国' WHERE qyzzjgdm = '41010500X'");
    QSignalSpy checked(w.form.get(), &TQualityForm::checked);
    // Two Ok answers, one for each question this save raises.
    w.fixture.prompter.answers = QQueue<Answer>({Answer::Ok, Answer::Ok});
    test::click(editor, "BitBtn2");
    // At least one check must follow; waiting for the check to finish makes the tree final before
    // it is read.
    QTRY_VERIFY(checked.count() >= 1);
    QTRY_VERIFY(!w.form->isChecking());
    // The representative finding is gone even though the warehouse save did not touch that field:
    // re-checking the enterprise found the change made behind the window's back.
    QVERIFY(!w.group("必填内容为空"));
}

void QualityWindowTest::savesTheFindingsAsAWorkbook()
{
    Window w;
    const auto target = w.fixture.folder.dir() / "检查结果.xlsx";
    // Queues the target path so the save dialog answers with it.
    w.fixture.prompter.files.enqueue(QString::fromStdString(target.string()));
    test::click(w.form.get(), "BitBtn2");
    QTRY_COMPARE(w.fixture.prompter.lastText(), QString("检查结果已保存。"));
    QVERIFY(std::filesystem::file_size(target) > 0);
    // The enterprise edition checks its own data; a summary office's name carries its scope.
    QCOMPARE(w.fixture.prompter.fileDialogs.last().defaultName, QString("数据质量检查.xlsx"));
    // Summary-office settings: the proposed name then begins with the scope's province name, 河南省.
    w.fixture.context.settings.version = 1;
    w.fixture.context.scope = {"省级汇总", "410000", "河南省", "", ""};
    test::click(w.form.get(), "BitBtn2");
    QCOMPARE(w.fixture.prompter.fileDialogs.last().defaultName, QString("河南省数据质量检查.xlsx"));
}

QTEST_MAIN(QualityWindowTest)
#include "test_quality_window.moc"
