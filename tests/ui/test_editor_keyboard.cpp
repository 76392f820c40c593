// The enterprise, depot, warehouse and tank editors worked from the keyboard.
#include "RecordWindowDriver.h"
#include "ui/common/QtPrompter.h"
#include "ui/records/CFEditFrm.h"
#include "ui/records/KdEditFrm.h"
#include "ui/records/QIYEEditFrm.h"
#include "ui/records/YGEditFrm.h"

#include <QAbstractItemView>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>

using namespace veltora;
using test::child;

namespace {

// One editor under test: how to open it on a fixture, the object names of the field focused first
// and of the field after it, and whether it has a save-and-add button.
struct EditorCase {
    const char* name;
    std::function<ui::EditorDialog*(test::RecordWindowFixture&)> open;
    const char* firstField;
    const char* secondField; // next in the Tab order
    bool saveAndAdd;
};

// Depot, warehouse and tank editors are opened under the key 12345678X, which the first test
// inserts into tz_qiye; only warehouse and tank have a save-and-add button.
std::vector<EditorCase> editors()
{
    using F = test::RecordWindowFixture;
    return {
        {"enterprise", [](F& f) { return new ui::TQIYEEditForm(f.context, f.db(), f.prompter, ""); }, "Edit6", "Edit5",
         false},
        {"depot", [](F& f) { return new ui::TKdEditForm(f.context, f.db(), f.prompter, "12345678X", ""); }, "Edit6",
         "Edit5", false},
        {"warehouse",
         [](F& f) { return new ui::TCFEditForm(f.context, f.db(), f.prompter, "12345678X", "001", "东库", "", "110101"); },
         "CFBM", "CFMC", true},
        {"tank",
         [](F& f) { return new ui::TYGEditForm(f.context, f.db(), f.prompter, "12345678X", "001", "东库", "", "110101"); },
         "YGBM", "YGYSBM", true},
    };
}

// Shows the editor and waits until it is the active window, because the focus and key checks need
// a window that receives keyboard input; if that fails the run stops, naming the editor.
std::unique_ptr<ui::EditorDialog> shown(const EditorCase& c, test::RecordWindowFixture& f)
{
    std::unique_ptr<ui::EditorDialog> editor(c.open(f));
    editor->show();
    if (!QTest::qWaitForWindowActive(editor.get()))
        qFatal("%s editor not active", c.name);
    return editor;
}

} // namespace

class EditorKeyboardTest : public QObject {
    Q_OBJECT
private slots:
    // Each editor opens on its first field; Enter there moves to the next field.
    void editorsOpenOnTheirFirstFieldAndEnterMovesOn()
    {
        for (const auto& c : editors()) {
            test::RecordWindowFixture f;
            // Gives the editors opened under 12345678X a matching enterprise row.
            f.db().exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES ('12345678X', '甲粮库', '110101')");
            auto editor = shown(c, f);
            QCOMPARE(QApplication::focusWidget(), child<QWidget>(editor.get(), c.firstField));
            QTest::keyClicks(QApplication::focusWidget(), "1");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), child<QWidget>(editor.get(), c.secondField));
            // Keypad Enter carries KeypadModifier. It too must move focus on, and the editor must
            // stay open rather than close as an accepted dialog.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
            QVERIFY2(QApplication::focusWidget() != child<QWidget>(editor.get(), c.secondField), c.name);
            QVERIFY2(editor->isVisible(), c.name);
        }
    }

    // Ctrl+S saves, Ctrl+Enter saves and starts the next record, Esc is 返回
    // with its question; the buttons' tooltips say so.
    void buttonsHaveKeys()
    {
        for (const auto& c : editors()) {
            test::RecordWindowFixture f;
            auto editor = shown(c, f);
            QCOMPARE(child<QPushButton>(editor.get(), "BitBtn2")->toolTip(), QString("保存（Ctrl+S）"));
            QCOMPARE(child<QPushButton>(editor.get(), "BitBtn5")->toolTip(), QString("返回（Esc）"));
            if (c.saveAndAdd)
                QCOMPARE(child<QPushButton>(editor.get(), "SaveAndAdd")->toolTip(), QString("保存并新增（Ctrl+Enter）"));

            // Nothing typed: the save's first check speaks.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
            // Ctrl+S reaches the save check, giving exactly one refusal, whatever its text.
            QCOMPARE(f.prompter.messages.size(), 1);
            const QString refusal = f.prompter.lastText();
            QVERIFY2(!refusal.isEmpty(), c.name);
            if (c.saveAndAdd) {
                // Ctrl+Return must run the same check and give the identical refusal as a second
                // message.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
                QCOMPARE(f.prompter.messages.size(), 2);
                QCOMPARE(f.prompter.lastText(), refusal);
            }

            QTest::keyClicks(child<QLineEdit>(editor.get(), c.firstField), "1");
            // Typing one character leaves the form changed. Cancel is queued for the save
            // question, so Esc shows the question and the editor stays open.
            f.prompter.answers.enqueue(ui::Answer::Cancel);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(f.prompter.lastText(), QString("是否保存修改？"));
            QVERIFY2(editor->isVisible(), c.name);
        }
    }

    // A drop-down with nothing chosen: the first Down chooses the first item,
    // closed or open (where the pointer may have lit a row).
    void firstDownInAnEmptyDropDownChoosesTheFirstItem()
    {
        test::RecordWindowFixture f;
        ui::TQIYEEditForm editor(f.context, f.db(), f.prompter, "");
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        // The three combo boxes of the enterprise editor. Each is enabled and cleared first,
        // because a box may start disabled or with an item chosen.
        for (const char* name : {"ComboBox1", "ComboBox3", "ComboBox01"}) {
            auto* box = child<QComboBox>(&editor, name);
            box->setEnabled(true);
            box->setCurrentIndex(-1);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Down);
            QCOMPARE(box->currentIndex(), 0);

            box->setCurrentIndex(-1);
            box->showPopup();
            auto* list = box->view();
            QTRY_VERIFY(list->isVisible());
            // Marks row 0 as current, as a hovering pointer would. Down then Return must still
            // leave the first item chosen, not the second.
            list->setCurrentIndex(box->model()->index(0, 0)); // lit by the pointer
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
            QTRY_VERIFY(!list->isVisible());
            QCOMPARE(box->currentIndex(), 0);
        }
    }

    // A question with 否 as its default button answers a reflexive Enter with 否.
    void enterAnswersTheDefaultButton()
    {
        test::TestFolder folder;
        // The prompter is given an ini path inside the test folder.
        ui::QtPrompter prompter(QString::fromStdString((folder.dir() / "recent.ini").string()));
        // With no preferred answer, Enter gives Yes; with No preferred, Enter gives No.
        for (const auto& [preferred, expected] :
             {std::pair{std::optional<ui::Answer>{}, ui::Answer::Yes}, {ui::Answer::No, ui::Answer::No}}) {
            // message() blocks in a modal box, so the Enter press is scheduled 50 ms ahead and
            // fires from inside the box's own event loop.
            QTimer::singleShot(50, [] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                QTest::keyClick(box, Qt::Key_Return);
            });
            QCOMPARE(prompter.message(nullptr, ui::Icon::Warning, "操作提示", "仍然制作上报数据包吗？", ui::Buttons::YesNo,
                                      preferred),
                     expected);
        }
    }
};

QTEST_MAIN(EditorKeyboardTest)
#include "test_editor_keyboard.moc"
