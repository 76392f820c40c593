// National table windows opened the first time in a fresh program run, as
// the menu opens them: the window built and its first screen painted.
// Without work done ahead each window builds its own table (with its
// neighbours of the menu); with it, the main window's pass over every table
// (ReportStock, started when the program starts) has ended first, and its
// own time is shown too. Beside them, in the same run, the sqlite3 shell
// scanning the tables' source table (tz_cangfang, 1.5 million warehouses)
// once, every column of every row: what a window that reads its table itself
// is compared with.
#include "db/Database.h"
#include "db/Statement.h"
#include "reports/ReportDefinition.h"
#include "shell/RunContext.h"
#include "shell/Settings.h"
#include "ui/common/ScriptedPrompter.h"
#include "ui/reports/ReportStock.h"
#include "ui/reports/ReportWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

using namespace veltora;

namespace {

constexpr int kTables[] = {11, 23, 27};

double seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

// The sqlite3 shell reading every row and column of a table, summing the
// lengths of the values, so the time is the scan's and not the printing's.
double shellScan(db::Database& db, const QString& database, const char* table)
{
    QStringList lengths;
    auto columns = db.prepare(std::string("SELECT name FROM pragma_table_info('") + table + "')");
    while (columns.step())
        lengths << QString("length(\"%1\")").arg(QString::fromStdString(columns.text(0)));
    QElapsedTimer timer;
    timer.start();
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    shell.start("sqlite3", {"-readonly", database, QString("SELECT sum(%1) FROM %2").arg(lengths.join('+'), table)});
    if (!shell.waitForFinished(-1) || shell.exitCode() != 0)
        throw std::runtime_error("sqlite3 failed");
    return seconds(timer);
}

// Runs the event loop until `sender` emits `signal`.
template <class Sender, class Signal>
void waitFor(Sender* sender, Signal signal)
{
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    loop.exec();
}

// Opens the window of `table` and waits until it is built and painted.
double openTable(int table, shell::RunContext& run, db::Database& db, ui::Prompter& prompter)
{
    QElapsedTimer timer;
    timer.start();
    ui::ReportWindow* window = ui::openReportWindow(table, run, db, prompter, nullptr);
    window->show();
    if (!window->isBuilt())
        waitFor(window, &ui::ReportWindow::built);
    window->grab();
    const double took = seconds(timer);
    window->close();
    QApplication::processEvents();
    return took;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_tablewindow FOLDER\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const std::filesystem::path folder = argv[1];
    const QString database = QString::fromStdString((folder / "ccdata.mdb").string());
    db::Database db(folder / "ccdata.mdb", db::Database::Mode::ReadWrite);
    shell::RunContext run;
    run.appDir = folder;
    run.settings.version = 1;
    run.scope = {"国家汇总", "", "", "", ""};
    run.summaryUnitCaption = shell::summaryUnitCaption(run.scope);
    ui::ScriptedPrompter prompter;

    const double scan = shellScan(db, database, "tz_cangfang");
    std::printf("sqlite3 shell, one scan of tz_cangfang:           %7.3f s\n", scan);

    std::printf("first open without the tables built ahead (each window builds its own):\n");
    for (int table : kTables) {
        const double took = openTable(table, run, db, prompter);
        std::printf("  table %2d %7.3f s   ratio to the scan %.2fx\n", table, took, took / scan);
    }

    // A fresh run's shelf holds nothing; the tables above are of the same
    // data, so the pass is timed for all 27 and the windows then find theirs.
    QWidget mainWindow;
    ui::ReportStock stock(&mainWindow, db, run);
    QElapsedTimer pass;
    pass.start();
    QEventLoop loop;
    QObject::connect(&stock, &ui::ReportStock::finished, &loop, &QEventLoop::quit);
    stock.refresh();
    loop.exec();
    const double ahead = seconds(pass);
    std::printf("every table built ahead, beside the main window:  %7.3f s   ratio to the scan %.2fx\n", ahead,
                ahead / scan);
    std::printf("first open with the tables built ahead:\n");
    double slowest = 0;
    for (int table : kTables) {
        const double took = openTable(table, run, db, prompter);
        slowest = std::max(slowest, took);
        std::printf("  table %2d %7.3f s   ratio to the scan %.3fx\n", table, took, took / scan);
    }
    std::printf("slowest first open with the tables built ahead: %.3f s (goal < 1 s), %.3fx the scan\n", slowest,
                slowest / scan);
    return 0;
}
