/*
 * Drives the label-sheet and summary-workbook actions through a scripted prompter and a background
 * task, then checks the messages, dialogs and files they leave. Each case makes a TestFolder for
 * its database and output files and queues the prompter's answers, such as chosen files or ticked
 * options. It then starts an action on the Window's task and waits for the task to stop before
 * reading any result. Leaving the file queue empty makes the file dialog come back cancelled,
 * which is how the cancel path is reached.
 */
#include "../core/documents/SurveyRows.h"
#include "support/TestFolder.h"
#include "support/WorkbookDump.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/ScriptedPrompter.h"
#include "ui/records/DocumentActions.h"

#include <QDialog>
#include <QtTest>

using namespace veltora;

class DocumentActionsTest : public QObject {
    Q_OBJECT

    static QString target(const test::TestFolder& folder, const char* name)
    {
        // Joins the folder's directory and the file name, giving the path that is queued as the
        // file dialog's answer and checked for afterwards.
        return QString::fromStdString((folder.dir() / name).string());
    }

    // A window with the task that writes its documents.
    struct Window {
        QDialog dialog;
        ui::BackgroundTask task;
        explicit Window(test::TestFolder& folder) : task(&dialog, folder.db()) {}
        // Keeps the event loop running for up to 30 seconds until the task stops, so checks after
        // finish() see the final message and file.
        void finish() { QTRY_VERIFY_WITH_TIMEOUT(!task.isRunning(), 30000); }
    };

private slots:
    void labelSheetReportsSuccessAndEncoderFailure()
    {
        test::TestFolder folder;
        ui::ScriptedPrompter prompter;
        Window window(folder);
        // An empty enterprise key is refused before any file dialog opens, which the empty
        // fileDialogs list confirms.
        ui::makeLabelSheet(window.task, "", prompter);
        QCOMPARE(prompter.lastText(), QString("企业信息为空，请先添加企业信息或选择已有企业！"));
        QVERIFY(prompter.fileDialogs.isEmpty());

        test::addPosition(folder.db(), "123456789", "001", "001", "001", "01");
        prompter.files.enqueue(target(folder, "ok.xlsx"));
        ui::makeLabelSheet(window.task, "123456789", prompter);
        window.finish();
        QCOMPARE(prompter.lastText(), QString("二维码导出成功！"));
        QVERIFY(prompter.fileDialogs.last().defaultName.startsWith("123456789_二维码_"));
        QVERIFY(QFile::exists(target(folder, "ok.xlsx")));

        // Adds a second position whose last code is 4000 characters long; the test expects the
        // label encoder to fail on it.
        test::addPosition(folder.db(), "123456789", "001", "001", "001", std::string(4000, '9'));
        prompter.files.enqueue(target(folder, "bad.xlsx"));
        // Counts the messages so far, so the slice taken below holds only this run's messages: the
        // encoder error and then the failure notice, with no file written.
        const int before = prompter.messages.size();
        ui::makeLabelSheet(window.task, "123456789", prompter);
        window.finish();
        QCOMPARE(prompter.texts().mid(before), (QStringList{"Encode Error", "二维码导出失败！"}));
        QVERIFY(!QFile::exists(target(folder, "bad.xlsx")));
    }

    // The label dialog proposes the key alone; what is ticked is printed under
    // each symbol in its order, and a cancelled choice asks for no file.
    void labelSheetPrintsTheChosenLines()
    {
        test::TestFolder folder;
        test::insertRow(folder.db(), "tz_kudian", {{"qyzzjgdm", "123456789"}, {"kdbm", "001"}, {"kdmc", "东区库"}});
        test::addPosition(folder.db(), "123456789", "001", "001", "001", "01");
        ui::ScriptedPrompter prompter;
        Window window(folder);

        // A null choice stands for cancelling the option dialog; the action must then stop without
        // opening a file dialog or starting the task.
        prompter.choices.enqueue(std::nullopt);
        ui::makeLabelSheet(window.task, "123456789", prompter);
        QCOMPARE(prompter.optionDialogs.size(), 1);
        const auto& dialog = prompter.optionDialogs.last();
        QCOMPARE(dialog.options,
                 (QStringList{"编码（20位）", "库区名称", "仓房（油罐）名称", "廒间名称", "货位名称"}));
        // By default only the first option, the code, is ticked.
        QCOMPARE(dialog.ticked, (QList<bool>{true, false, false, false, false}));
        QVERIFY(prompter.fileDialogs.isEmpty());
        QVERIFY(!window.task.isRunning());

        // Ticks the depot name and the position name. The dump expects them in C10 and C11 in
        // option order, and expects C12 to be empty, so unticked lines add no cells.
        prompter.choices.enqueue(QList<bool>{false, true, false, false, true});
        prompter.files.enqueue(target(folder, "names.xlsx"));
        ui::makeLabelSheet(window.task, "123456789", prompter);
        window.finish();
        QCOMPARE(prompter.lastText(), QString("二维码导出成功！"));
        const auto dump = test::WorkbookDump::read(target(folder, "names.xlsx").toStdString());
        QCOMPARE(QString::fromStdString(dump.value("Sheet1", "C10")), QString("东区库"));
        QCOMPARE(QString::fromStdString(dump.value("Sheet1", "C11")), QString("货位01"));
        QVERIFY(!dump.present("Sheet1", "C12"));
    }

    void summaryWorkbookProposesTheEnterpriseName()
    {
        test::TestFolder folder;
        test::insertRow(folder.db(), "tz_qiye", {{"qyzzjgdm", "123456789"}, {"qymc", "测试粮库"}});
        ui::ScriptedPrompter prompter;
        Window window(folder);
        // No file is queued, so the dialog returns cancelled and no message is shown, but the
        // proposed name is still recorded for the check below.
        ui::makeSummaryWorkbook(window.task, folder.db(), "123456789", prompter); // dialog cancelled
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(prompter.fileDialogs.last().defaultName, "测试粮库_汇总报表_" + ui::longDate());
        prompter.files.enqueue(target(folder, "summary.xlsx"));
        ui::makeSummaryWorkbook(window.task, folder.db(), "123456789", prompter);
        window.finish();
        QCOMPARE(prompter.lastText(), QString("报表导出成功！"));
        QVERIFY(QFile::exists(target(folder, "summary.xlsx")));
    }
};

QTEST_MAIN(DocumentActionsTest)
#include "test_document_actions.moc"
