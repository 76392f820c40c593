#include "RecordWindowDriver.h"
#include "core/quality/QualitySamples.h"
#include "ui/quality/QualityForm.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTreeWidget>

using namespace veltora;
using namespace veltora::ui;

class QualityWindowTest : public QObject {
    Q_OBJECT

private slots:
    void groupsTheFindingsByRuleAndFiltersThem();
    void doubleClickOpensTheRecordOfEachFindingAndASaveChecksAgain();
    void savesTheFindingsAsAWorkbook();

private:
    struct Window {
        test::RecordWindowFixture fixture;
        std::unique_ptr<TQualityForm> form;

        Window()
        {
            test::fillCleanSurvey(fixture.folder);
            test::plantOneFaultPerRule(fixture.folder);
            form = std::make_unique<TQualityForm>(fixture.context, fixture.db(), fixture.prompter);
            form->show();
            QTRY_VERIFY(!form->isChecking());
        }
        QTreeWidget* tree() const { return test::child<QTreeWidget>(form.get(), "TreeView1"); }
        QString summary() const { return test::child<QLabel>(form.get(), "Label1")->text(); }
    };

    static QStringList groupTexts(QTreeWidget* tree)
    {
        QStringList texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            texts << tree->topLevelItem(i)->text(0);
        return texts;
    }
};

void QualityWindowTest::groupsTheFindingsByRuleAndFiltersThem()
{
    Window w;
    QCOMPARE(w.form->findings().size(), std::size_t(12));
    QCOMPARE(groupTexts(w.tree()),
             QStringList({"required（1 条）", "range（2 条）", "total-mismatch（1 条）", "no-position（1 条）",
                          "outside-province（1 条）", "photo-missing（1 条）", "duplicate-enterprise（2 条）",
                          "empty-depot（1 条）", "empty-warehouse（1 条）", "unknown-code（1 条）"}));
    QCOMPARE(w.summary(), QString("共 12 条：错误 6 条，警告 6 条"));

    test::choose(w.form.get(), "ComboBox1", "警告");
    QCOMPARE(w.summary(), QString("共 6 条：错误 0 条，警告 6 条"));
    test::choose(w.form.get(), "ComboBox2", "empty-depot");
    QCOMPARE(groupTexts(w.tree()), QStringList({"empty-depot（1 条）"}));
    test::choose(w.form.get(), "ComboBox1", "全部");
    test::choose(w.form.get(), "ComboBox2", "全部");
    test::setText(w.form.get(), "Edit1", "4101");
    QCOMPARE(w.summary(), QString("共 12 条：错误 6 条，警告 6 条"));
    test::setText(w.form.get(), "Edit1", "42");
    QCOMPARE(w.summary(), QString("共 0 条：错误 0 条，警告 0 条"));
    QCOMPARE(w.tree()->topLevelItemCount(), 0);
}

void QualityWindowTest::doubleClickOpensTheRecordOfEachFindingAndASaveChecksAgain()
{
    Window w;
    struct Expected {
        const char* editorClass;
        const char* keyControl;
    };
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
            const std::string table = item->text(2).toStdString();
            emit w.tree()->itemDoubleClicked(item, 0);
            auto* editor = w.form->findChild<QDialog*>();
            QVERIFY2(editor && editor->isVisible(), qPrintable(item->text(7)));
            const Expected& e = byTable.at(table);
            QCOMPARE(editor->metaObject()->className(), e.editorClass);
            const QString key = table == "tz_qiye" ? item->text(3) : table == "tz_kudian" ? item->text(4) : item->text(5);
            QCOMPARE(test::child<QLineEdit>(editor, e.keyControl)->text(), key);
            if (!item->text(6).isEmpty()) {
                QVERIFY2(editor->focusWidget(), qPrintable(item->text(0)));
                QCOMPARE(editor->focusWidget()->objectName(), focused.at(item->text(6)));
            }
            delete editor;
            ++opened;
        }
    }
    QCOMPARE(opened, 12);

    // Filling in the missing legal representative removes that finding.
    QTreeWidgetItem* required = nullptr;
    for (int g = 0; g < w.tree()->topLevelItemCount(); ++g)
        if (w.tree()->topLevelItem(g)->text(0).startsWith("required"))
            required = w.tree()->topLevelItem(g)->child(0);
    QVERIFY(required);
    QSignalSpy checked(w.form.get(), &TQualityForm::checked);
    emit w.tree()->itemDoubleClicked(required, 0);
    auto* editor = w.form->findChild<QDialog*>();
    QVERIFY(editor);
    auto* representative = test::child<QLineEdit>(editor, "Edit2");
    QInputMethodEvent typed;
    typed.setCommitString("张建国");
    QApplication::sendEvent(representative, &typed);
    w.fixture.prompter.answers.enqueue(Answer::Ok); // overwrite the stored enterprise
    test::click(editor, "BitBtn2");
    QTRY_COMPARE(checked.count(), 1);
    QCOMPARE(w.form->findings().size(), std::size_t(11));
    QVERIFY(!groupTexts(w.tree()).join(" ").contains("required"));
}

void QualityWindowTest::savesTheFindingsAsAWorkbook()
{
    Window w;
    const auto target = w.fixture.folder.dir() / "检查结果.xlsx";
    w.fixture.prompter.files.enqueue(QString::fromStdString(target.string()));
    test::click(w.form.get(), "BitBtn2");
    QTRY_COMPARE(w.fixture.prompter.lastText(), QString("检查结果已保存。"));
    QVERIFY(std::filesystem::file_size(target) > 0);
    // The enterprise edition checks its own data; a summary office's name carries its scope.
    QCOMPARE(w.fixture.prompter.fileDialogs.last().defaultName, QString("数据质量检查.xlsx"));
    w.fixture.context.settings.version = 1;
    w.fixture.context.scope = {"省级汇总", "410000", "河南省", "", ""};
    test::click(w.form.get(), "BitBtn2");
    QCOMPARE(w.fixture.prompter.fileDialogs.last().defaultName, QString("河南省数据质量检查.xlsx"));
}

QTEST_MAIN(QualityWindowTest)
#include "test_quality_window.moc"
