// National table windows opened the first time in a fresh program run, as
// the menu opens them: the window built and its first screen painted.
// Without work done ahead each window builds its own table (with its
// neighbours of the menu); with it, the main window's pass over every table
// (ReportStock, started when the program starts) has ended first, and its
// own time is shown too. Beside them, in the same run, the sqlite3 shell
// scanning the tables' source table (tz_cangfang, 1.5 million warehouses)
// once: the least a window that reads its table itself would need.
#include "db/Database.h"
#include "reports/ReportDefinition.h"
#include "shell/RunContext.h"
#include "shell/Settings.h"
#include "ui/common/ScriptedPrompter.h"
#include "ui/reports/ReportStock.h"
#include "ui/reports/ReportWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

using namespace veltora;

namespace {

constexpr int kTables[] = {11, 23, 27};

double seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

// The sqlite3 shell reading every row and column of a table, output thrown away.
double shellScan(const QString& database, const char* table)
{
    QElapsedTimer timer;
    timer.start();
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    shell.start("sqlite3", {"-readonly", database, QString("SELECT * FROM %1").arg(table)});
    if (!shell.waitForFinished(-1) || shell.exitCode() != 0)
        throw std::runtime_error("sqlite3 failed");
    return seconds(timer);
}

// Opens the window of `table` and waits until it is built and painted.
double openTable(int table, shell::RunContext& run, db::Database& db, ui::Prompter& prompter)
{
    QElapsedTimer timer;
    timer.start();
    ui::ReportWindow* window = ui::openReportWindow(table, run, db, prompter, nullptr);
    window->show();
    if (!window->isBuilt()) {
        QSignalSpy built(window, &ui::ReportWindow::built);
        if (!built.wait(600000))
            throw std::runtime_error("the table was not built");
    }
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

    const double scan = shellScan(database, "tz_cangfang");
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
    QSignalSpy stocked(&stock, &ui::ReportStock::finished);
    QElapsedTimer pass;
    pass.start();
    stock.refresh();
    if (!stocked.wait(600000))
        throw std::runtime_error("the tables were not built ahead");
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
