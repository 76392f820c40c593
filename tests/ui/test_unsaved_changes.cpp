/*
 * Runs one unsaved-changes scenario over five record editors, each built by an EditorCase on
 * enterprise 12345678X, whose depot and warehouse the test inserts. The scenario feeds the
 * prompter's answer queue in order, Cancel, then Yes, then No, and checks the question text and
 * buttons, the dialog's visibility and that no table's row count changed. The change each case
 * makes leaves a record that fails its save check, and failedSaveMessage names the message that
 * check shows.
 */
#include "RecordWindowDriver.h"
#include "ui/records/AJHWFrm.h"
#include "ui/records/CFEditFrm.h"
#include "ui/records/KdEditFrm.h"
#include "ui/records/QIYEEditFrm.h"
#include "ui/records/YGEditFrm.h"

#include <QCheckBox>

#include <functional>
#include <memory>

using namespace veltora;
using test::child;

namespace {

// One editor: how to open it on the fixture's depot and one change a user makes in it.
struct EditorCase {
    // Used as the failure message of QVERIFY2, so a failure names the editor.
    const char* name;
    // Returns a new dialog by raw pointer; the test takes ownership with unique_ptr.
    std::function<ui::EditorDialog*(test::RecordWindowFixture&)> open;
    // Must be enough for hasUnsavedChanges to become true.
    std::function<void(QWidget*)> change;
    const char* failedSaveMessage; // what "保存" of the question says about the incomplete record
};

std::vector<EditorCase> editors()
{
    using F = test::RecordWindowFixture;
    // After context, database and prompter, each constructor takes the codes and names of the
    // records above the edited one.
    return {
        {"enterprise", [](F& f) { return new ui::TQIYEEditForm(f.context, f.db(), f.prompter, ""); },
         [](QWidget* w) { test::setText(w, "Edit6", "郑州金粮储备库"); }, "请输入正确的组织机构代码"},
        {"depot", [](F& f) { return new ui::TKdEditForm(f.context, f.db(), f.prompter, "12345678X", ""); },
         [](QWidget* w) { test::setText(w, "Edit6", "东库"); }, "请输入3位库区编码"},
        {"warehouse",
         [](F& f) { return new ui::TCFEditForm(f.context, f.db(), f.prompter, "12345678X", "001", "东库", "", "110101"); },
         [](QWidget* w) { child<QCheckBox>(w, "JSJCW")->setChecked(true); }, "请输入仓房名称"},
        {"tank",
         [](F& f) { return new ui::TYGEditForm(f.context, f.db(), f.prompter, "12345678X", "001", "东库", "", "110101"); },
         [](QWidget* w) { test::choose(w, "YGGG", "500-1000吨"); }, "请输入油罐名称"},
        {"bays", [](F& f) { return new ui::TAJHWForm(f.context, f.db(), f.prompter, "12345678X", "001", "001"); },
         [](QWidget* w) { test::setText(w, "Edit1", "一号廒间"); }, "请输入廒间编号"},
    };
}

} // namespace

class UnsavedChangesTest : public QObject {
    Q_OBJECT
private slots:
    // Every editor: unchanged it closes at once; changed, Esc, the close
    // button and "返回" ask, 取消 keeps it open, 保存 of an incomplete record
    // shows the check and keeps it open, 不保存 closes without writing.
    void everyEditorAsksBeforeDroppingChanges()
    {
        for (const auto& editor : editors()) {
            // A fresh fixture for each editor, so answers and messages of one case never reach the
            // next.
            test::RecordWindowFixture f;
            f.db().exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES ('12345678X', '甲粮库', '110101');"
                        "INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm) VALUES ('12345678X', '001', '东库', '110101');"
                        "INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, cfmc) VALUES ('12345678X', '001', '001', '一号仓');");
            // Concatenates the five table counts into one string, so an insert or delete in any of
            // them changes it; counts 1, 1, 1, 0, 0 give 11100.
            const auto rows = [&] {
                return f.text("SELECT (SELECT COUNT(*) FROM tz_qiye) || (SELECT COUNT(*) FROM tz_kudian)"
                              " || (SELECT COUNT(*) FROM tz_cangfang) || (SELECT COUNT(*) FROM tz_youguan)"
                              " || (SELECT COUNT(*) FROM tz_aojian)");
            };
            const std::string before = rows();

            std::unique_ptr<ui::EditorDialog> unchanged(editor.open(f));
            unchanged->show();
            // Escape on an unchanged editor closes it and asks nothing.
            QTest::keyClick(unchanged.get(), Qt::Key_Escape);
            QVERIFY2(!unchanged->isVisible(), editor.name);
            QVERIFY2(f.prompter.messages.isEmpty(), editor.name);

            std::unique_ptr<ui::EditorDialog> changed(editor.open(f));
            changed->show();
            editor.change(changed.get());
            QVERIFY2(changed->hasUnsavedChanges(), editor.name);

            // The answer is queued before Escape because the prompter takes it from the queue when
            // the question is asked.
            f.prompter.answers.enqueue(ui::Answer::Cancel);
            QTest::keyClick(changed.get(), Qt::Key_Escape);
            QCOMPARE(f.prompter.lastText(), QString("是否保存修改？"));
            QCOMPARE(f.prompter.messages.last().buttons, ui::Buttons::SaveDiscardCancel);
            QVERIFY2(changed->isVisible(), editor.name);

            // Yes chooses save; the record fails its check, so the check's message is shown last
            // and the dialog stays open.
            f.prompter.answers.enqueue(ui::Answer::Yes);
            changed->close();
            QCOMPARE(f.prompter.lastText(), QString(editor.failedSaveMessage));
            QVERIFY2(changed->isVisible(), editor.name);

            // Counted so the next step can show that exactly one more question was asked.
            const int asked = int(f.prompter.messages.size());
            f.prompter.answers.enqueue(ui::Answer::No);
            // No discards: the dialog closes and the row counts match those taken before any
            // editor opened.
            test::click(changed.get(), "BitBtn5");
            QCOMPARE(f.prompter.messages.size(), asked + 1);
            QVERIFY2(!changed->isVisible(), editor.name);
            QCOMPARE(rows(), before);
        }
    }
};

QTEST_MAIN(UnsavedChangesTest)
#include "test_unsaved_changes.moc"
