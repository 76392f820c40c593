/*
 * Checks RecordOpener, which takes a RecordRef (a kind plus up to three codes) and a column name,
 * and opens the matching editor dialog on that record with the field for that column focused. Each
 * test builds a RecordWindowFixture filled by fillCleanSurvey and an owner widget, so the opener
 * works on the fixture's context, database and scripted prompter. The cases cover the editor class
 * and its key control for each kind, the saved signal for editors the opener opened, and a null
 * result with one prompt for each record missing from the data.
 */
#include "RecordWindowDriver.h"
#include "core/quality/QualitySamples.h"
#include "ui/records/CFEditFrm.h"
#include "ui/records/KdEditFrm.h"
#include "ui/records/QIYEEditFrm.h"
#include "ui/records/RecordOpener.h"
#include "ui/records/YGEditFrm.h"

#include <QSignalSpy>

using namespace veltora;
using namespace veltora::ui;

class RecordOpenerTest : public QObject {
    Q_OBJECT

private slots:
    void opensTheEditorOfEachKindOnItsRecordWithTheFieldFocused();
    void reportsEverySaveOfAnEditorItOpened();
    void tellsWhenTheRecordIsGone();
};

void RecordOpenerTest::opensTheEditorOfEachKindOnItsRecordWithTheFieldFocused()
{
    test::RecordWindowFixture f;
    test::fillCleanSurvey(f.folder);
    QWidget owner;
    RecordOpener opener(f.context, f.db(), f.prompter, &owner);

    // One row per column: the record it belongs to, the editor class expected, the line edit that
    // must show the record's own code with that code, and the object name of the widget that must
    // hold focus.
    struct Case {
        RecordRef record;
        const char* column;
        const char* editorClass;
        const char* keyControl; // shows the record's own code
        QString key;
        const char* focused;
    };
    // The two Depot rows share one record but name different columns, so the focused widget
    // depends on the column and not only on the kind; Warehouse and Tank records carry a third
    // code, and that code is what their key control shows.
    const Case cases[] = {
        {{RecordKind::Enterprise, "41010500X", {}, {}}, "fddbr", "veltora::ui::TQIYEEditForm", "Edit5", "41010500X", "Edit2"},
        {{RecordKind::Depot, "41010500X", "001", {}}, "qyjd", "veltora::ui::TKdEditForm", "Edit1", "001", "Edit10"},
        {{RecordKind::Depot, "41010500X", "001", {}}, "ygzcr", "veltora::ui::TKdEditForm", "Edit1", "001", "MaskEdit40"},
        {{RecordKind::Warehouse, "41010500X", "001", "003"}, "cfjd", "veltora::ui::TCFEditForm", "CFBM", "003", "JD"},
        {{RecordKind::Warehouse, "41010500X", "001", "005"}, "cflxbh", "veltora::ui::TCFEditForm", "CFBM", "005", "CFLX"},
        {{RecordKind::Tank, "41010500X", "001", "001"}, "ygjd", "veltora::ui::TYGEditForm", "YGBM", "001", "JD"},
    };
    for (const Case& c : cases) {
        QDialog* editor = opener.open(c.record, c.column);
        QVERIFY2(editor, c.column);
        // Classes are compared by their meta-object name, so each expected name is given with its
        // full namespace.
        QCOMPARE(editor->metaObject()->className(), c.editorClass);
        QVERIFY(editor->isVisible());
        QCOMPARE(test::child<QLineEdit>(editor, c.keyControl)->text(), c.key);
        QVERIFY2(editor->focusWidget(), c.column);
        // Focus is compared by object name, so every expected focus target must be a named child
        // of the editor.
        QCOMPARE(editor->focusWidget()->objectName(), QString(c.focused));
        editor->close();
    }
    // No case may raise a prompt; a found record wrongly reported as missing would add a message
    // here.
    QCOMPARE(f.prompter.messages.size(), 0);
}

void RecordOpenerTest::reportsEverySaveOfAnEditorItOpened()
{
    test::RecordWindowFixture f;
    test::fillCleanSurvey(f.folder);
    QWidget owner;
    RecordOpener opener(f.context, f.db(), f.prompter, &owner);
    QSignalSpy saved(&opener, &RecordOpener::saved);

    QDialog* editor = opener.open({RecordKind::Warehouse, "41010500X", "001", "002"}, "jsnd");
    QVERIFY(editor);
    test::setText(editor, "JSND", "2001");
    test::click(editor, "BitBtn2");
    // QTRY_COMPARE keeps polling, so the saved signal may arrive after the click has returned.
    QTRY_COMPARE(saved.count(), 1);
    // The new year reached tz_cangfang for warehouse 002, so the save wrote to the database and
    // not only to the form.
    QCOMPARE(f.text("SELECT jsnd FROM tz_cangfang WHERE cfbm = '002'"), std::string("2001"));
    editor->close();

    // This editor is opened without a column, and the one spy counts saves across both editors, so
    // the count goes from 1 to 2.
    editor = opener.open({RecordKind::Enterprise, "41010500X", {}, {}});
    QVERIFY(editor);
    f.prompter.answers.enqueue(Answer::Ok); // overwrite the stored enterprise
    test::click(editor, "BitBtn2");
    QTRY_COMPARE(saved.count(), 2);
}

void RecordOpenerTest::tellsWhenTheRecordIsGone()
{
    test::RecordWindowFixture f;
    test::fillCleanSurvey(f.folder);
    QWidget owner;
    RecordOpener opener(f.context, f.db(), f.prompter, &owner);
    // Each kind misses in its own way: an unknown enterprise code, an unknown depot code, an
    // unknown warehouse code under a known depot, and a tank under an unknown depot.
    const RecordRef gone[] = {
        {RecordKind::Enterprise, "99999999X", {}, {}},
        {RecordKind::Depot, "41010500X", "009", {}},
        {RecordKind::Warehouse, "41010500X", "001", "099"},
        {RecordKind::Tank, "41010500X", "009", "001"},
    };
    for (const auto& record : gone) {
        QCOMPARE(opener.open(record, "remark"), nullptr);
        QCOMPARE(f.prompter.lastText(), QString("该记录已不存在，可能已被删除或修改了编码。"));
    }
    // One message for each missing record, four in all.
    QCOMPARE(f.prompter.messages.size(), 4);
    // recordKindOfTable maps a table name to its RecordKind; a table with no editor kind, such as
    // tz_aojian, gives nullopt.
    QCOMPARE(recordKindOfTable("tz_youguan"), std::optional(RecordKind::Tank));
    QCOMPARE(recordKindOfTable("tz_aojian"), std::nullopt);
}

QTEST_MAIN(RecordOpenerTest)
#include "test_record_opener.moc"
