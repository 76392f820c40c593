/*
 * Tests TSearchForm, a dialog that builds a search condition over one table one term at a time:
 * the user picks an indicator in the ZBX list, a comparison radio button and a value, adds the
 * term with Button2, then picks a joiner before the next term. The SQL text box accumulates the
 * terms as typed, while ButtonOk emits applied and sqlCondition gives a parameterised condition
 * with quoted columns and bound values. Prompts go through a ScriptedPrompter, so their texts and
 * titles can be compared.
 */
#include "support/TestFolder.h"
#include "ui/common/ScriptedPrompter.h"
#include "ui/records/SearchForm.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace veltora;

class SearchWindowTest : public QObject {
    Q_OBJECT

    static void choose(ui::TSearchForm& form, const QString& label)
    {
        // Setting the current item does not run the form's click handling, so itemClicked is
        // emitted by hand afterwards; a failed QVERIFY returns from this helper only.
        const auto items = form.ZBX->findItems(label, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        form.ZBX->setCurrentItem(items.first());
        emit form.ZBX->itemClicked(items.first());
    }

    static QList<QWidget*> usable(ui::TSearchForm& form)
    {
        QList<QWidget*> out;
        for (QWidget* w : std::initializer_list<QWidget*>{form.ZBX, form.RadioButton1, form.RadioButton4, form.Button2,
                                                          form.RadioButton6, form.RadioButton7, form.ButtonOk})
            if (w->isEnabled())
                out << w;
        return out;
    }

private slots:
    void comparisonsAndJoinersAlternate()
    {
        test::TestFolder folder;
        ui::ScriptedPrompter prompter;
        ui::TSearchForm form(folder.dir(), "tz_qiye", prompter);
        QVERIFY(form.ZBX->count() > 0);
        QVERIFY(form.RadioButton1->isChecked());
        // Joiners start disabled because there is no term yet to join.
        QVERIFY(!form.RadioButton6->isEnabled() && !form.RadioButton7->isEnabled());

        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QCOMPARE(prompter.lastText(), QString("请选择指标项！"));
        QCOMPARE(prompter.messages.last().title, QString("提示消息"));

        choose(form, "企业名称");
        // RadioButton1 is disabled once a text indicator is picked, while the numeric indicator
        // picked later enables RadioButton4, so the offered comparisons follow the indicator.
        QVERIFY(!form.RadioButton1->isEnabled());
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QCOMPARE(prompter.lastText(), QString("请输入条件！"));
        form.Val->setText("粮\"库");
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        // The visible text wraps the value in double quotes and % signs and leaves the embedded
        // quote as typed.
        QCOMPARE(form.SQL->toPlainText(), QString("qymc like \"%粮\"库%\" "));
        // After a term only the joiners and OK are enabled, so a second term must wait for a
        // joiner.
        QCOMPARE(usable(form), (QList<QWidget*>{form.RadioButton6, form.RadioButton7, form.ButtonOk}));

        form.RadioButton6->click();
        QVERIFY(form.RadioButton6->isChecked()); // shows the joiner chosen until the next comparison
        // Choosing a joiner flips the set: indicator, comparisons and Button2 return, joiners and
        // OK go.
        QCOMPARE(usable(form), (QList<QWidget*>{form.ZBX, form.RadioButton1, form.RadioButton4, form.Button2}));

        choose(form, "仓房总仓容（吨）");
        QVERIFY(form.RadioButton4->isEnabled());
        form.RadioButton4->setChecked(true);
        form.Val->setText("5000");
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        // The joiner text starts with a space after the first term's trailing space, giving two
        // spaces before and; the numeric value is not quoted.
        QCOMPARE(form.SQL->toPlainText(), QString("qymc like \"%粮\"库%\"  and cfzcr >= 5000 "));
        QVERIFY(!form.RadioButton6->isChecked() && !form.RadioButton7->isChecked());

        QSignalSpy applied(&form, &ui::TSearchForm::applied);
        QTest::mouseClick(form.ButtonOk, Qt::LeftButton);
        QCOMPARE(applied.count(), 1);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        const auto sql = form.sqlCondition();
        // sqlCondition does not reuse the visible text: columns are double-quoted, LIKE gets a
        // backslash escape, and both values become placeholders, the first keeping its embedded
        // quote and % signs.
        QCOMPARE(QString::fromStdString(sql.sql), QString("(\"qymc\" LIKE ? ESCAPE '\\' AND \"cfzcr\" >= ?)"));
        QCOMPARE(std::get<std::string>(sql.values[0]), std::string("%粮\"库%"));
    }

    void numericValuesTakeAtMostTwoDecimals()
    {
        test::TestFolder folder;
        ui::ScriptedPrompter prompter;
        ui::TSearchForm form(folder.dir(), "tz_kudian", prompter);
        choose(form, "经度（度）");
        // The numeric filter drops the third decimal and the letter, leaving at most two decimals.
        QTest::keyClicks(form.Val, "12.345a");
        QCOMPARE(form.Val->text(), QString("12.34"));
        choose(form, "库区名称");
        // Picking another indicator clears the value, and a text indicator accepts quotes and
        // letters.
        QCOMPARE(form.Val->text(), QString());
        QTest::keyClicks(form.Val, "a'b");
        QCOMPARE(form.Val->text(), QString("a'b"));
    }

    void cancelAndEmptyConditionLeaveTheListAlone()
    {
        test::TestFolder folder;
        ui::ScriptedPrompter prompter;
        ui::TSearchForm empty(folder.dir(), "tz_qiye", prompter);
        QSignalSpy applied(&empty, &ui::TSearchForm::applied);
        QTest::mouseClick(empty.ButtonOk, Qt::LeftButton);
        // OK with no term emits nothing.
        QCOMPARE(applied.count(), 0);

        ui::TSearchForm cancelled(folder.dir(), "tz_qiye", prompter);
        QSignalSpy none(&cancelled, &ui::TSearchForm::applied);
        choose(cancelled, "企业名称");
        cancelled.Val->setText("粮");
        QTest::mouseClick(cancelled.Button2, Qt::LeftButton);
        // Button3 rejects the dialog, so the term added before it is never applied.
        QTest::mouseClick(cancelled.Button3, Qt::LeftButton);
        QCOMPARE(none.count(), 0);
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));

        ui::TSearchForm noTable(folder.dir(), "", prompter);
        // An empty table name leaves the indicator list empty.
        QCOMPARE(noTable.ZBX->count(), 0);
    }
};

QTEST_MAIN(SearchWindowTest)
#include "test_search_window.moc"
