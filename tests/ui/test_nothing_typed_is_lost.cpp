// What a clerk types survives the windows around the editor: a list closing,
// a dialog the editor opened, the pause after a save, a calendar looked at.
#include "RecordWindowDriver.h"
#include "ui/common/QtPrompter.h"
#include "ui/records/CFEditFrm.h"
#include "ui/records/CFFrm.h"
#include "ui/records/KdEditFrm.h"
#include "ui/records/KdFrm.h"
#include "ui/records/QIYEEditFrm.h"
#include "ui/records/QIYEFrm.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QTimer>

#include <functional>
#include <memory>

using namespace veltora;
using test::child;

namespace {

// Three linked rows share the enterprise code 12345678X and the depot code 001: an enterprise, one
// depot under it and one warehouse under that depot. The list constructors in lists() and the
// editors opened below pass these same keys, so each window finds a record to show.
constexpr const char* kRecords =
    "INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES ('12345678X', '甲粮库', '110101');"
    "INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm) VALUES ('12345678X', '001', '东库', '110101');"
    "INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, cfmc) VALUES ('12345678X', '001', '001', '一号仓');";

// Resolves a file under the fixtures folder's photos directory and turns the std::filesystem path
// into a QString through its narrow string form.
QString photo(const char* name)
{
    return QString::fromStdString((test::TestFolder::fixtures() / "photos" / name).string());
}

// One list and the editor its "修改" opens.
struct ListCase {
    // Passed as the failure message of each check, so a failing case says which list it was.
    const char* name;
    // Builds the list window; the caller takes ownership, and the editor that 修改 opens lives as
    // the list's child.
    std::function<QDialog*(test::RecordWindowFixture&, ui::Prompter&)> open;
    // Object name of the button that closes the list.
    const char* back;   // the list's "返回"
    // Object name of a QLineEdit in that editor, used as the field the clerk types into.
    const char* remark; // a field of the editor
};

// The enterprise list needs no key, the depot list needs the enterprise code, and the warehouse
// list needs the enterprise code, depot code, depot name and region. All of these match the rows
// in kRecords.
std::vector<ListCase> lists()
{
    using F = test::RecordWindowFixture;
    return {
        {"enterprise", [](F& f, ui::Prompter& p) { return new ui::TQIYEForm(f.context, f.db(), p); }, "BitBtn7", "Edit12"},
        {"depot", [](F& f, ui::Prompter& p) { return new ui::TKdForm(f.context, f.db(), p, "12345678X"); }, "BitBtn5",
         "Edit3"},
        {"warehouse",
         [](F& f, ui::Prompter& p) { return new ui::TCFForm(f.context, f.db(), p, "12345678X", "001", "东库", "110101"); },
         "BitBtn5", "REMARK"},
    };
}

// Chinese text as an input method commits it.
void commit(QWidget* field, const QString& text)
{
    // A committed input-method event inserts the whole string at once, as a Chinese input method
    // does. QTest::keyClicks cannot produce these characters.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field, &event);
}

// Shows the list, clicks its BitBtn3 (修改) and waits until the first EditorDialog child is the
// application's active window. It returns nullptr if the list never becomes active, no editor
// appears, or the editor never takes the focus, so callers only need to verify the result.
ui::EditorDialog* openEditorOf(QDialog* list)
{
    list->show();
    if (!QTest::qWaitForWindowActive(list))
        return nullptr;
    test::click(list, "BitBtn3");
    auto* editor = list->findChild<ui::EditorDialog*>();
    const bool active = editor && QTest::qWaitFor([editor] { return QApplication::activeWindow() == editor; });
    return active ? editor : nullptr;
}

// Answers the next modal dialog with Esc once it is shown.
void cancelNextDialog()
{
    // Polls every 20 rather than firing once, because the dialog only exists after the click that
    // follows this call. Each tick with no modal widget does nothing. The first tick that finds
    // one rejects it as Esc would and then deletes the timer.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
            timer->deleteLater();
        }
    });
    timer->start(20);
}

// Fills what a new depot record needs to pass its checks. Each photo path is queued on the test
// prompter just before the click whose file question it answers, so the answers are used in order.
void fillDepot(test::RecordWindowFixture& f, QWidget* editor)
{
    test::setText(editor, "Edit6", "金水一号库区");
    test::setText(editor, "Edit1", "002");
    test::setText(editor, "Edit9", "450000");
    test::chooseRegion(editor);
    test::setText(editor, "MaskEdit8", "100");
    test::setText(editor, "MaskEdit9", "200");
    f.prompter.files.enqueue(photo("no_gps.jpg"));
    test::click(editor, "BitBtn3");
    f.prompter.files.enqueue(photo("app0_app1_le.jpg"));
    test::click(editor, "BitBtn7");
}

} // namespace

// Each slot builds its own fixture and database, so no slot depends on what another left behind.
class NothingTypedIsLostTest : public QObject {
    Q_OBJECT
private slots:
    // A list in front of its editor, closed by "返回" or Esc: the editor asks
    // first; 取消 keeps both open with the typing, 不保存 closes both.
    void aListClosesItsEditorOnlyThroughTheQuestion()
    {
        // Every list is tried both ways: closed by its back button and closed by Esc. A fresh
        // fixture per pass keeps queued answers and rows from carrying over.
        for (const auto& c : lists()) {
            for (const bool byEsc : {false, true}) {
                test::RecordWindowFixture f;
                f.db().exec(kRecords);
                std::unique_ptr<QDialog> list(c.open(f, f.prompter));
                // A QPointer turns null once the editor is destroyed, which the final check waits
                // for.
                QPointer<ui::EditorDialog> editor = openEditorOf(list.get());
                QVERIFY2(editor, c.name);
                auto* remark = child<QLineEdit>(editor, c.remark);
                remark->setFocus();
                commit(remark, "待复核");

                // The editor is not modal, so the list can be brought in front. Esc then reaches
                // the list and not the editor.
                list->activateWindow();
                QTRY_VERIFY2(list->isActiveWindow(), c.name);
                const auto closeList = [&] {
                    if (byEsc)
                        QTest::keyClick(list.get(), Qt::Key_Escape);
                    else
                        test::click(list.get(), c.back);
                };
                // The answer is queued before the close, because the question is asked during the
                // close itself.
                f.prompter.answers.enqueue(ui::Answer::Cancel);
                closeList();
                QCOMPARE(f.prompter.lastText(), QString("是否保存修改？"));
                QVERIFY2(list->isVisible() && editor && editor->isVisible(), c.name);
                QCOMPARE(remark->text(), QString("待复核"));

                // 不保存 this time: the list must hide, and the editor, its child, is destroyed,
                // possibly later, hence the retrying check.
                f.prompter.answers.enqueue(ui::Answer::No);
                closeList();
                QVERIFY2(!list->isVisible(), c.name);
                QTRY_VERIFY2(!editor, c.name);
            }
        }
    }

    // 生成二维码 and 打印汇总报表 of the enterprise editor ask for the file over
    // the list; cancelled, the editor is in front again with the focus where
    // the clerk typed.
    void afterADialogTheEditorIsInFrontAgain()
    {
        // BitBtn4 and BitBtn1 are the two enterprise-editor buttons that ask for a file.
        for (const char* button : {"BitBtn4", "BitBtn1"}) {
            test::RecordWindowFixture f;
            f.db().exec(kRecords);
            // A real QtPrompter, so a real file dialog opens. Its recent-folders file sits in the
            // test folder.
            ui::QtPrompter prompter(QString::fromStdString((f.folder.dir() / "recent.ini").string()));
            ui::TQIYEForm list(f.context, f.db(), prompter);
            auto* editor = openEditorOf(&list);
            QVERIFY(editor);
            auto* remark = child<QLineEdit>(editor, "Edit12");
            remark->setFocus();
            commit(remark, "待复核");

            // Started before the click, so the timer is already polling when the modal dialog
            // appears.
            cancelNextDialog();
            test::click(editor, button);
            // Waits for the active window to return to the editor after the dialog is rejected.
            // Focus must be back in the remark field, not on the button that was clicked.
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(editor));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(remark));
            QVERIFY(list.isVisible());
            QCOMPARE(remark->text(), QString("待复核"));
        }
    }

    // Keys typed during the pause after a save (clicks are not taken): after
    // 保存 they go on into the field, after 保存并新增 into the next record's
    // first field, which has the focus.
    void keysTypedDuringThePauseAreKept()
    {
        test::RecordWindowFixture f;
        f.db().exec(kRecords);
        // Sets both save pauses to 300, long enough for the keys and the click below to land
        // inside the pause.
        f.context.settings.freshTime = 300;
        f.context.settings.freshTime2 = 300;
        // Latin keys go in as key clicks and Chinese as a commit, each to whatever widget holds
        // the focus at that moment.
        const auto typeAhead = [](const QString& keys, const QString& composed) {
            QTest::keyClicks(QApplication::focusWidget(), keys);
            commit(QApplication::focusWidget(), composed);
        };
        // Counts the success notices the prompter has shown. This is the only measure here of how
        // many saves ran.
        const auto saves = [&] { return int(f.prompter.texts().count("数据保存成功！")); };

        ui::TQIYEEditForm enterprise(f.context, f.db(), f.prompter, "12345678X");
        enterprise.show();
        QVERIFY(QTest::qWaitForWindowActive(&enterprise));
        test::setText(&enterprise, "Edit9", "450000");
        test::choose(&enterprise, "ComboBox1", "国有企业");
        test::choose(&enterprise, "ComboBox2", "收储");
        test::chooseRegion(&enterprise);
        child<QCheckBox>(&enterprise, "CheckBox2")->setChecked(true);
        test::choose(&enterprise, "Edit3", "地方企业");
        for (const char* person : {"Edit2", "Edit13", "Edit14"})
            test::setText(&enterprise, person, "张建国");
        // The save asks whether to overwrite the stored 12345678X; Ok lets it go ahead.
        f.prompter.answers.enqueue(ui::Answer::Ok); // overwrites 12345678X
        auto* remark = child<QLineEdit>(&enterprise, "Edit12");
        remark->setFocus();
        commit(remark, "已核");
        QTest::keyClick(remark, Qt::Key_S, Qt::ControlModifier);
        typeAhead("AB", "实");
        // Clicked while the first save's pause is still running. The count stays 0 right after,
        // then reaches exactly 1, so this click started no second save.
        QTest::mouseClick(child<QPushButton>(&enterprise, "BitBtn2"), Qt::LeftButton);
        QCOMPARE(saves(), 0);
        QTRY_COMPARE(saves(), 1);
        QVERIFY(f.prompter.messages.last().notice);
        QCOMPARE(remark->text(), QString("已核AB实"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(remark));
        // The database holds the text from the moment of the save. The later typing exists only in
        // the field, which is why the editor reports unsaved changes.
        QCOMPARE(f.text("SELECT remark FROM tz_qiye"), std::string("已核"));
        QVERIFY(enterprise.hasUnsavedChanges());

        ui::TCFForm list(f.context, f.db(), f.prompter, "12345678X", "001", "东库", "110101");
        auto* editor = qobject_cast<ui::TCFEditForm*>(openEditorOf(&list));
        QVERIFY(editor);
        test::setText(editor, "JSND", "1998");
        for (const auto& [name, item] : {std::pair{"CFLX", "浅圆仓"}, {"CFJG_DM", "钢混"}, {"CFJG_QT", "钢板"},
                                          {"CFJG_WD", "其他"}, {"ZYYW", "储备"}, {"CFZT", "完好可用"},
                                          {"CFSYQK", "已装粮"}})
            test::choose(editor, name, item);
        test::setText(editor, "SHJCR", "5000");
        test::setText(editor, "REMARK", "仍未曾拍摄");
        f.prompter.answers.enqueue(ui::Answer::Ok); // overwrites 001
        auto* year = child<QLineEdit>(editor, "JSND");
        year->setFocus();
        // Ctrl+Return is 保存并新增: it saves the warehouse 001, then prepares the next record.
        QTest::keyClick(year, Qt::Key_Return, Qt::ControlModifier);
        typeAhead("2", "号仓");
        QTRY_COMPARE(saves(), 2);
        // The next record's code is 002, one above the saved 001.
        QTRY_COMPARE(child<QLineEdit>(editor, "CFBM")->text(), QString("002"));
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(editor, "CFMC"));
        QCOMPARE(child<QLineEdit>(editor, "CFMC")->text(), QString("2号仓"));
        // Only 001 is stored. The typed 2号仓 belongs to the new, still unsaved record.
        QCOMPARE(f.text("SELECT group_concat(cfbm) FROM tz_cangfang"), std::string("001"));
    }

    // After the depot editor's question, 保存 or 不保存, the list below has the focus.
    void theWindowBelowHasTheFocusAfterTheQuestion()
    {
        // 不保存 keeps one depot row; 保存 adds the filled depot, making two.
        for (const auto answer : {ui::Answer::No, ui::Answer::Yes}) {
            test::RecordWindowFixture f;
            f.db().exec(kRecords);
            ui::TKdForm list(f.context, f.db(), f.prompter, "12345678X");
            list.show();
            QVERIFY(QTest::qWaitForWindowActive(&list));
            // BitBtn2 opens an empty depot editor for a new record, which fillDepot then fills.
            test::click(&list, "BitBtn2");
            QPointer<ui::TKdEditForm> editor = list.findChild<ui::TKdEditForm*>();
            QVERIFY(QTest::qWaitForWindowActive(editor));
            fillDepot(f, editor);
            f.prompter.answers.enqueue(answer);
            if (answer == ui::Answer::Yes)
                f.prompter.answers.enqueue(ui::Answer::Yes); // the photo's position lies outside the province
            // Esc on a filled editor raises the save question, which consumes the first queued
            // answer.
            QTest::keyClick(editor, Qt::Key_Escape);
            QTRY_VERIFY(!editor);
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&list));
            QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == &list);
            QCOMPARE(f.text("SELECT count(*) FROM tz_kudian"), std::string(answer == ui::Answer::Yes ? "2" : "1"));
        }
    }

    // The 填报日期 calendar opened and closed without a choice changes nothing;
    // a date chosen in it does.
    void lookingAtTheCalendarChangesNothing()
    {
        test::RecordWindowFixture f;
        f.db().exec(kRecords);
        std::unique_ptr<ui::EditorDialog> editors[] = {
            std::make_unique<ui::TQIYEEditForm>(f.context, f.db(), f.prompter, "12345678X"),
            std::make_unique<ui::TKdEditForm>(f.context, f.db(), f.prompter, "12345678X", "001")};
        for (auto& editor : editors) {
            editor->show();
            QVERIFY(QTest::qWaitForWindowActive(editor.get()));
            auto* date = child<QDateTimeEdit>(editor.get(), "DateTimePicker1");
            const auto openCalendar = [date] {
                // Clicks near the right edge, where the drop-down button of a calendar-popup date
                // field sits, and returns the popup if one opened.
                QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 4, date->height() / 2));
                return QApplication::activePopupWidget();
            };
            QWidget* calendar = openCalendar();
            QVERIFY(calendar);
            // Esc closes the calendar without choosing a date, so the editor must still report no
            // changes.
            QTest::keyClick(calendar, Qt::Key_Escape);
            QTRY_VERIFY(!QApplication::activePopupWidget());
            QVERIFY(!editor->hasUnsavedChanges());

            calendar = openCalendar();
            QVERIFY(calendar);
            auto* days = calendar->findChild<QCalendarWidget*>();
            QVERIFY(days);
            // The day before the shown date always differs from it, so choosing it is a real
            // change.
            days->setSelectedDate(date->date().addDays(-1));
            // Emitted as a click on a day would, which chooses the date and closes the popup.
            emit days->activated(days->selectedDate());
            QTRY_VERIFY(!QApplication::activePopupWidget());
            QVERIFY(editor->hasUnsavedChanges());
        }
    }
};

QTEST_MAIN(NothingTypedIsLostTest)
#include "test_nothing_typed_is_lost.moc"
