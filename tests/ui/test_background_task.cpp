// The worker of a window: its work runs on a thread of its own with a
// connection of its own, and everything it hands back (progress, questions,
// the result, a failure) arrives on the window's thread. Cancelling a run
// that only reads stops its statement; a run that writes keeps its window
// open until it is done; destroying the task while its work waits for an
// answer answers no and waits for the worker. scripts/tsan runs this test
// under ThreadSanitizer.
#include "support/TestFolder.h"
#include "ui/common/BackgroundTask.h"

#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <cstdint>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>

using namespace veltora;

namespace {

constexpr int kTimeout = 60000; // ms; generous for a sanitizer build

bool onWindowThread() { return QThread::currentThread() == qApp->thread(); }

// A window with its task; what done and failed received.
struct Window {
    QDialog dialog;
    ui::BackgroundTask task;
    QStringList delivered;

    explicit Window(test::TestFolder& folder) : task(&dialog, folder.db())
    {
        dialog.show();
    }
    auto failedHere()
    {
        return [this](const std::exception_ptr& failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                delivered.append(QString("failed on %1: %2").arg(onWindowThread() ? "window" : "worker", e.what()));
            }
        };
    }
    bool waitForEnd(QSignalSpy& finished) { return !finished.isEmpty() || finished.wait(kTimeout); }
};

// Counts rows until the engine stops it: a statement that only a cancel ends.
void readEndlessly(db::Database& db)
{
    auto endless = db.prepare("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n");
    endless.step();
}

} // namespace

class BackgroundTaskTest : public QObject {
    Q_OBJECT

private slots:
    // The work reads, on its own connection, what the window's connection
    // committed; repeated progress crosses once; the result comes back on
    // the window's thread; a second start is refused meanwhile.
    void resultAndProgressArriveOnTheWindowsThread()
    {
        test::TestFolder folder;
        folder.db().exec("INSERT INTO tz_qiye(qyzzjgdm, qymc) VALUES('123456789', '测试粮库')");
        Window window(folder);
        QSignalSpy progressed(&window.task, &ui::BackgroundTask::progressed);
        QSignalSpy running(&window.task, &ui::BackgroundTask::runningChanged);
        QSignalSpy finished(&window.task, &ui::BackgroundTask::finished);
        auto release = std::make_shared<std::promise<void>>();
        auto released = release->get_future().share();

        QVERIFY(window.task.start(
            ui::BackgroundTask::Kind::Writes,
            [released](db::Database& db, const ui::TaskControl& control) {
                if (onWindowThread())
                    throw std::logic_error("work ran on the window's thread");
                for (double share : {0.25, 0.5, 0.5, 0.5001, 1.0})
                    control.progress(share);
                released.wait();
                auto name = db.prepare("SELECT qymc FROM tz_qiye WHERE qyzzjgdm = '123456789'");
                return name.step() ? std::string(name.text(0)) : std::string("no row");
            },
            [&window](std::string name) {
                window.delivered.append(QString("done on %1: %2")
                                            .arg(onWindowThread() ? "window" : "worker", QString::fromStdString(name)));
            },
            window.failedHere()));
        QVERIFY(window.task.isRunning());
        QVERIFY(!window.task.start(
            ui::BackgroundTask::Kind::Writes, [](db::Database&, const ui::TaskControl&) {}, [] {}, {}));
        release->set_value();

        QVERIFY(window.waitForEnd(finished));
        QCOMPARE(window.delivered, QStringList{"done on window: 测试粮库"});
        QVERIFY(!window.task.isRunning());
        QCOMPARE(running.size(), 2);
        QCOMPARE(running.at(0).at(0).toBool(), true);
        QCOMPARE(running.at(1).at(0).toBool(), false);
        QList<double> shares;
        for (const auto& signal : progressed)
            shares.append(signal.at(0).toDouble());
        QCOMPARE(shares, (QList<double>{0.25, 0.5, 1.0}));
        QCOMPARE(finished.size(), 1);
    }

    // What the work throws reaches failed on the window's thread, an
    // unopenable database included.
    void failureArrivesOnTheWindowsThread()
    {
        test::TestFolder folder;
        Window window(folder);
        QSignalSpy finished(&window.task, &ui::BackgroundTask::finished);
        QVERIFY(window.task.start(
            ui::BackgroundTask::Kind::Writes,
            [](db::Database&, const ui::TaskControl&) -> int { throw std::runtime_error("磁盘已满"); },
            [&window](int) { window.delivered.append("done"); }, window.failedHere()));
        QVERIFY(window.waitForEnd(finished));
        QCOMPARE(window.delivered, QStringList{"failed on window: 磁盘已满"});
    }

    // Each question runs on the window's thread while the work waits, and
    // its answer is what ask returns on the worker.
    void questionsAreAnsweredOnTheWindowsThread()
    {
        test::TestFolder folder;
        Window window(folder);
        QSignalSpy finished(&window.task, &ui::BackgroundTask::finished);
        QStringList asked;
        QVERIFY(window.task.start(
            ui::BackgroundTask::Kind::Writes,
            [&asked](db::Database&, const ui::TaskControl& control) {
                std::string answers;
                for (const char* question : {"覆盖吗？", "跳过吗？", "继续吗？"})
                    answers += control.ask([&asked, question] {
                        asked.append(QString("%1 on %2").arg(question, onWindowThread() ? "window" : "worker"));
                        return asked.size() != 2;
                    }) ? 'Y' : 'N';
                return answers;
            },
            [&window](const std::string& answers) { window.delivered.append(QString::fromStdString(answers)); },
            window.failedHere()));
        QVERIFY(window.waitForEnd(finished));
        QCOMPARE(asked, (QStringList{"覆盖吗？ on window", "跳过吗？ on window", "继续吗？ on window"}));
        QCOMPARE(window.delivered, QStringList{"YNY"});
    }

    void cancellingAReaderStopsItsStatement_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("windowStays");
        QTest::newRow("cancel") << "cancel" << true;
        QTest::newRow("window closed") << "close" << false;
        QTest::newRow("dialog rejected") << "reject" << false;
    }

    // A run that only reads, in a statement that would never end, stops when
    // it is cancelled; neither done nor failed is called, and the task can
    // run again.
    void cancellingAReaderStopsItsStatement()
    {
        QFETCH(QString, how);
        QFETCH(bool, windowStays);
        test::TestFolder folder;
        Window window(folder);
        QSignalSpy progressed(&window.task, &ui::BackgroundTask::progressed);
        QSignalSpy finished(&window.task, &ui::BackgroundTask::finished);
        QVERIFY(window.task.start(
            ui::BackgroundTask::Kind::ReadsOnly,
            [](db::Database& db, const ui::TaskControl& control) {
                control.progress(0); // tells the window that the statement starts
                readEndlessly(db);
                return 0;
            },
            [&window](int) { window.delivered.append("done"); }, window.failedHere()));
        QVERIFY(progressed.wait(kTimeout));
        if (how == "cancel")
            window.task.cancel();
        else if (how == "close")
            QVERIFY(window.dialog.close());
        else
            window.dialog.reject();

        QVERIFY(window.waitForEnd(finished));
        QVERIFY(window.delivered.isEmpty());
        QCOMPARE(window.dialog.isVisible(), windowStays);

        window.dialog.show();
        QVERIFY(window.task.start(
            ui::BackgroundTask::Kind::ReadsOnly, [](db::Database&, const ui::TaskControl&) { return 7; },
            [&window](int value) { window.delivered.append(QString::number(value)); }, window.failedHere()));
        QVERIFY(finished.wait(kTimeout));
        QCOMPARE(window.delivered, QStringList{"7"});
    }

    // Closing the window of a run that writes is held back (Escape does
    // nothing) until the result has been shown; then the window closes.
    void aWriterKeepsItsWindowOpenUntilDone()
    {
        test::TestFolder folder;
        Window window(folder);
        QSignalSpy finished(&window.task, &ui::BackgroundTask::finished);
        auto release = std::make_shared<std::promise<void>>();
        auto released = release->get_future().share();
        QVERIFY(window.task.start(
            ui::BackgroundTask::Kind::Writes,
            [released](db::Database& db, const ui::TaskControl&) {
                released.wait();
                db.exec("INSERT INTO tz_qiye(qyzzjgdm, qymc) VALUES('987654321', '后写的粮库')");
            },
            [&window] { window.delivered.append(window.dialog.isVisible() ? "done, window open" : "done, window closed"); },
            window.failedHere()));
        QVERIFY(!window.dialog.close());
        QTest::keyClick(&window.dialog, Qt::Key_Escape);
        QTest::qWait(50);
        QVERIFY(window.dialog.isVisible());
        release->set_value();

        QVERIFY(window.waitForEnd(finished));
        QCOMPARE(window.delivered, QStringList{"done, window open"});
        QTRY_VERIFY(!window.dialog.isVisible());
        auto stored = folder.db().prepare("SELECT count(*) FROM tz_qiye WHERE qyzzjgdm = '987654321'");
        QVERIFY(stored.step());
        QCOMPARE(stored.integer(0), std::int64_t(1));
    }

    // The window goes away while the work waits for an answer: the question
    // is answered no without being shown, the task's destruction waits for
    // the worker, and nothing is delivered.
    void destroyingTheTaskWhileItAsksAnswersNo()
    {
        test::TestFolder folder;
        auto window = std::make_unique<Window>(folder);
        auto asking = std::make_shared<std::promise<void>>();
        auto answer = std::make_shared<std::promise<bool>>();
        auto answered = answer->get_future();
        bool shown = false;
        QVERIFY(window->task.start(
            ui::BackgroundTask::Kind::Writes,
            [asking, answer, &shown](db::Database&, const ui::TaskControl& control) {
                asking->set_value();
                answer->set_value(control.ask([&shown] { return shown = true; }));
            },
            [] { QFAIL("a result was delivered to a window that is gone"); }, {}));
        asking->get_future().wait();
        window.reset();
        QCOMPARE(answered.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        QCOMPARE(answered.get(), false);
        QCoreApplication::processEvents();
        QVERIFY(!shown);
    }
};

QTEST_MAIN(BackgroundTaskTest)
#include "test_background_task.moc"
