/*
 * Drives the main window's backup, restore and clear menu items through a scripted prompter, then
 * checks what the user was told and what changed on disk. Each test builds a ShellFixture, seeds
 * tz_qiye with addEnterprise and queues the prompter's answers and file choices before triggering
 * an item. It then inspects the recorded messages and file dialogs, the working database and the
 * ccdata.mdb.bk safety copy. Backup and restore run on the window's BackgroundTask, so
 * triggerAndWait waits for its finished signal, while clear is checked right after its trigger
 * returns.
 */
#include "ShellFixture.h"
#include "support/ChildProcess.h"
#include "ui/common/BackgroundTask.h"
#include "ui/shell/MainForm.h"

#include <QMenu>
#include <QRegularExpression>

#include <filesystem>
#include <fstream>

using namespace veltora;
using namespace veltora::test;
using veltora::ui::Answer;
using veltora::ui::Buttons;
using veltora::ui::TMainForm;
namespace fs = std::filesystem;

namespace {

// Adds an enterprise with a fresh organisation code (the key is unique).
void addEnterprise(db::Database& db, const char* name)
{
    // The organisation code is the row count plus one, zero-padded to nine digits: the first
    // enterprise gets 000000001 and the second 000000002. This keeps the key distinct as long as
    // rows are only added.
    db.prepare("INSERT INTO tz_qiye (qymc, qyzzjgdm) "
               "VALUES (?, printf('%09d', (SELECT COUNT(*) + 1 FROM tz_qiye)))")
        .bind(1, name)
        .run();
}

std::int64_t enterpriseCount(db::Database& db)
{
    auto stmt = db.prepare("SELECT COUNT(*) FROM tz_qiye");
    stmt.step();
    return stmt.integer(0);
}

// Reads the visibility of the menu's own action, which is what decides whether the menu appears in
// the menu bar.
bool menuShown(TMainForm& w, const char* name) { return child<QMenu>(&w, name)->menuAction()->isVisible(); }

// Triggers the menu item `item` and waits until the backup or restore it
// started on the worker has ended.
void triggerAndWait(TMainForm& w, const char* item)
{
    // The spy is created before the trigger, so a run that ends quickly is still recorded. If no
    // work is running after the trigger, either none was started or it has already ended, and
    // there is nothing to wait for.
    auto* task = w.findChild<ui::BackgroundTask*>();
    QSignalSpy ended(task, &ui::BackgroundTask::finished);
    child<QAction>(&w, item)->trigger();
    if (task->isRunning())
        QVERIFY(ended.wait(60000));
}


// A user who, with the restore dialog open, runs a command-line job on the
// same program folder before choosing the file.
struct JobDuringDialog : ui::ScriptedPrompter {
    // Program folder the command-line job runs in; it is the same folder the window's database
    // lives in.
    fs::path appDir;
    fs::path jobBackup;
    // Holds the job's exit status and output so the test can check them after the restore.
    test::ChildRun job;

    // Starts the job at the moment the file dialog would appear, which is after the confirmation
    // and before a file is chosen. It then answers from the scripted queue as usual.
    QString openFile(QWidget* parent, const QString& title, const QString& filter, const QString& directory) override
    {
        job = test::runCli(appDir, {"backup", jobBackup.string()});
        return ScriptedPrompter::openFile(parent, title, filter, directory);
    }
};

} // namespace

class MaintenanceTest : public QObject {
    Q_OBJECT
private slots:
    // The chosen target has no extension, yet the copy is read back from mine.bak, so the backup
    // adds ".bak" to the name.
    void backupAsksThenWritesTheChosenFile()
    {
        ShellFixture f;
        addEnterprise(f.db(), "企业甲");
        TMainForm w(f.run, f.db(), f.prompter);
        TempDir out;
        const QString target = qs((out.path() / "mine").string());
        f.prompter.answers.enqueue(Answer::Ok);
        f.prompter.files.enqueue(target);
        triggerAndWait(w, "N9");

        QCOMPARE(f.prompter.texts(), (QStringList{"请确认是否要进行数据备份！", "数据备份成功！"}));
        QCOMPARE(f.prompter.messages.first().title, QString("操作提示"));
        QCOMPARE(f.prompter.messages.first().buttons, Buttons::OkCancel);
        QCOMPARE(f.prompter.messages.last().title, QString("消息！"));
        const QString defaultName = QFileInfo(f.prompter.fileDialogs.first().defaultName).fileName();
        // The suggested name carries a date and a six-digit time. Only its shape is checked
        // because the clock decides the digits.
        QVERIFY2(QRegularExpression("^备份-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.bak$").match(defaultName).hasMatch(),
                 qPrintable(defaultName));
        db::Database copy(out.path() / "mine.bak", db::Database::Mode::ReadOnly);
        QCOMPARE(enterpriseCount(copy), 1);
    }

    // Each row stops a command at one prompt. With okThenNoFile false no answer is queued, so the
    // confirmation is declined. With it true, the confirmation is accepted and the file dialog
    // gets no queued file. Clear has no file row because it never opens a file dialog.
    void cancellingStopsEachCommand_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("okThenNoFile");
        QTest::addColumn<QString>("lastMessage");
        QTest::newRow("backup question") << "N9" << false << "请确认是否要进行数据备份！";
        QTest::newRow("backup file") << "N9" << true << "数据备份取消！";
        QTest::newRow("restore question") << "N10" << false << "请确认是否要进行数据恢复！";
        QTest::newRow("restore file") << "N10" << true << "数据恢复取消！";
        QTest::newRow("clear question") << "N12" << false
                                        << "请确认是否要清空数据！此操作会清空所有数据(包括照片文件)，请注意备份之前的数据，防止数据丢失！";
    }
    void cancellingStopsEachCommand()
    {
        QFETCH(QString, item);
        QFETCH(bool, okThenNoFile);
        QFETCH(QString, lastMessage);
        ShellFixture f;
        addEnterprise(f.db(), "企业甲");
        TMainForm w(f.run, f.db(), f.prompter);
        if (okThenNoFile)
            f.prompter.answers.enqueue(Answer::Ok);
        // No wait is needed, because every row stops before any work is handed to the task.
        child<QAction>(&w, item.toUtf8().constData())->trigger();
        QCOMPARE(f.prompter.lastText(), lastMessage);
        QCOMPARE(f.prompter.fileDialogs.size(), okThenNoFile ? 1 : 0);
        QCOMPARE(enterpriseCount(f.db()), 1);
        // The safety copy is written only when the database is about to be replaced, so its
        // absence shows nothing was touched.
        QVERIFY(!fs::exists(f.folder.dir() / "ccdata.mdb.bk"));
    }

    // good.bak holds one enterprise and the working database holds two when the restore starts.
    // Afterwards the data has one and the safety copy keeps the two-row state that was replaced.
    void restoreOfABackupReplacesTheData()
    {
        ShellFixture f;
        addEnterprise(f.db(), "企业甲");
        TempDir out;
        f.db().backupTo(out.path() / "good.bak");
        addEnterprise(f.db(), "企业乙");
        TMainForm w(f.run, f.db(), f.prompter);
        f.prompter.answers.enqueue(Answer::Ok);
        f.prompter.files.enqueue(qs((out.path() / "good.bak").string()));
        triggerAndWait(w, "N10");
        QCOMPARE(f.prompter.lastText(), QString("数据恢复成功！"));
        QCOMPARE(f.prompter.messages.last().title, QString("消息！"));
        // The dialog offers backups, not the working database, and opens
        // where the backup dialog last wrote one (the same kind of file).
        QCOMPARE(f.prompter.fileDialogs.first().filter, QString("备份文件(*.bak *.bk)"));
        QCOMPARE(f.prompter.fileDialogs.first().directory, QString());
        QCOMPARE(enterpriseCount(f.db()), 1);
        db::Database safety(f.folder.dir() / "ccdata.mdb.bk", db::Database::Mode::ReadOnly);
        QCOMPARE(enterpriseCount(safety), 2);
    }

    // The job backs up the same folder while the restore waits at its file dialog. It must exit
    // with 0 and leave its file, and the restore must still succeed, so nothing the window keeps
    // open across the dialog may block the job.
    void aCommandLineJobRunsWhileTheRestoreDialogIsOpen()
    {
        ShellFixture f;
        addEnterprise(f.db(), "企业甲");
        TempDir out;
        f.db().backupTo(out.path() / "good.bak");
        JobDuringDialog prompter;
        prompter.appDir = f.folder.dir();
        prompter.jobBackup = out.path() / "during.bak";
        TMainForm w(f.run, f.db(), prompter);
        prompter.answers.enqueue(Answer::Ok);
        prompter.files.enqueue(qs((out.path() / "good.bak").string()));
        triggerAndWait(w, "N10");
        QVERIFY2(prompter.job.status == 0, prompter.job.output.c_str());
        QVERIFY(fs::exists(out.path() / "during.bak"));
        QCOMPARE(prompter.lastText(), QString("数据恢复成功！"));
    }

    void restoreOfSomethingElseIsRefused()
    {
        ShellFixture f;
        addEnterprise(f.db(), "企业甲");
        TempDir out;
        // Writes a file that is not a database but that a user could pick by mistake.
        std::ofstream(out.path() / "photo.jpg") << "\xFF\xD8\xFF\xE0 not a database";
        TMainForm w(f.run, f.db(), f.prompter);
        f.prompter.answers.enqueue(Answer::Ok);
        f.prompter.files.enqueue(qs((out.path() / "photo.jpg").string()));
        triggerAndWait(w, "N10");
        QCOMPARE(f.prompter.lastText(), QString("数据恢复失败：所选文件不是本系统的数据库！"));
        QCOMPARE(f.prompter.messages.last().title, QString("消息！"));
        QCOMPARE(enterpriseCount(f.db()), 1);
        // The file is refused before any safety copy is made, and the data stays as it was.
        QVERIFY(!fs::exists(f.folder.dir() / "ccdata.mdb.bk"));
    }

    // The version passed to ShellFixture selects the edition. After a clear, edition 1 hides the
    // data menus and adds a suffix to the caption, while edition 0 changes neither.
    void clearEmptiesTheDatabaseAndDeletesPhotos_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("menusAfter");
        QTest::addColumn<QString>("captionAfter");
        QTest::newRow("summary edition hides the menus") << 1 << false << "Veltora-汇总版";
        QTest::newRow("enterprise edition changes no menu") << 0 << true << "Veltora";
    }
    void clearEmptiesTheDatabaseAndDeletesPhotos()
    {
        QFETCH(int, version);
        QFETCH(bool, menusAfter);
        QFETCH(QString, captionAfter);
        ShellFixture f(version);
        addEnterprise(f.db(), "企业甲");
        const fs::path photo = f.folder.dir() / "upload" / "images" / "123456789" / "a.jpg";
        fs::create_directories(photo.parent_path());
        std::ofstream(photo) << "jpeg";
        // Sets a national scope so the final check can show that clearing leaves the in-memory
        // scope alone.
        f.run.scope = {"国家汇总", "", "", "", ""};
        TMainForm w(f.run, f.db(), f.prompter);
        // Both menus are visible before the clear, so the checks after it show a change rather
        // than a starting state.
        QVERIFY(menuShown(w, "N1") && menuShown(w, "N5"));

        f.prompter.answers.enqueue(Answer::Ok);
        child<QAction>(&w, "N12")->trigger();
        QCOMPARE(f.prompter.lastText(), QString("数据清空成功！"));
        // Exactly two messages: the confirmation and the success notice.
        QCOMPARE(f.prompter.messages.size(), 2);
        QCOMPARE(enterpriseCount(f.db()), 0);
        // The whole images folder is removed, not only the one photo written above.
        QVERIFY(!fs::exists(f.folder.dir() / "upload" / "images"));
        db::Database safety(f.folder.dir() / "ccdata.mdb.bk", db::Database::Mode::ReadOnly);
        QCOMPARE(enterpriseCount(safety), 1);
        for (const char* menu : {"N1", "N18", "N2", "N5"})
            QCOMPARE(menuShown(w, menu), menusAfter && std::string(menu) != "N18");
        QCOMPARE(w.windowTitle(), captionAfter);
        QCOMPARE(qs(f.run.scope.hzjb), QString("国家汇总"));
    }

    void failedClearLeavesTheDatabase()
    {
        ShellFixture f;
        addEnterprise(f.db(), "企业甲");
        // Without the blank template the clear fails before changing anything: the data, the
        // fixture's images folder and the absence of a safety copy all remain.
        fs::remove(f.folder.dir() / "doc" / "ccdata_blank.mdb");
        TMainForm w(f.run, f.db(), f.prompter);
        f.prompter.answers.enqueue(Answer::Ok);
        child<QAction>(&w, "N12")->trigger();
        QCOMPARE(f.prompter.lastText(),
                 QString("数据清空失败：找不到文件或文件夹，无法读取空数据库doc/ccdata_blank.mdb。当前数据库未作改动！"));
        QCOMPARE(enterpriseCount(f.db()), 1);
        QVERIFY(fs::exists(f.folder.dir() / "upload" / "images"));
        QVERIFY(!fs::exists(f.folder.dir() / "ccdata.mdb.bk"));
    }
};

QTEST_MAIN(MaintenanceTest)
#include "test_maintenance.moc"
