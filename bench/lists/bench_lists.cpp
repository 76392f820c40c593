// The enterprise list of the national sample (60,000 enterprises) and the
// depot list of its enterprise with most depots, opened as the program opens
// them: the window built, its count shown and the first screen of rows painted.
// Beside them, in the same run, the sqlite3 shell on the same database reading
// what the list read before it was paged (every row in list order) and the
// least any list must read (the count and the first screen). The lists run on
// a copy of the sample's list tables made with the program's schema (its
// indexes), so the sample itself is only read; the copy without the enterprise
// list's index stands for a database made by an earlier version.
#include "db/Database.h"
#include "db/Schema.h"
#include "db/Statement.h"
#include "shell/RunContext.h"
#include "ui/common/ScriptedPrompter.h"
#include "ui/records/KdFrm.h"
#include "ui/records/QIYEFrm.h"
#include "ui/records/RecordListGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <string>

using namespace veltora;

namespace {

constexpr int kRuns = 5;
constexpr const char* kListStatement =
    "SELECT qyzzjgdm, qymc, xxdz, qyxzmc, jyywlxmc, lsgx, cfzcr, ygzcr FROM tz_qiye ORDER BY xzqhdm, qyzzjgdm";

struct Timing {
    double wall = 1e9;      // best of the runs, ms
    double processor = 0;   // processor time of that run, ms
};

double processorMs()
{
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    auto ms = [](const rusage& r) {
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
    };
    return ms(self) + ms(children);
}

Timing best(const std::function<void()>& run)
{
    Timing t;
    for (int i = 0; i < kRuns; ++i) {
        const double cpu = processorMs();
        QElapsedTimer timer;
        timer.start();
        run();
        const double wall = double(timer.nsecsElapsed()) / 1e6;
        if (wall < t.wall)
            t = {wall, processorMs() - cpu};
    }
    return t;
}

// The sqlite3 shell running `sql` on the database, its output thrown away.
void sqliteShell(const QString& database, const QString& sql)
{
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    shell.start("sqlite3", {"-readonly", database, sql});
    if (!shell.waitForFinished(-1) || shell.exitCode() != 0)
        throw std::runtime_error("sqlite3 failed: " + sql.toStdString());
}

void print(const char* what, const Timing& t) { std::printf("  %-66s %8.1f ms (processor %.1f ms)\n", what, t.wall, t.processor); }

// Copies what the lists and their filter panels read into a database with
// the program's schema.
void copyListTables(const std::string& sample, const std::string& copy)
{
    db::Database db(copy, db::Database::Mode::ReadWriteCreate);
    db::createSchema(db);
    db.attachReadOnly(sample, "sample");
    db.exec("BEGIN");
    for (const char* table : {"tz_qiye", "tz_kudian", "province", "city", "county", "dm_qyxz"})
        db.exec(std::string("INSERT INTO main.") + table + " SELECT * FROM sample." + table);
    db.exec("COMMIT");
    db.detach("sample");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_lists DATABASE\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const std::string copy = folder.filePath("ccdata.mdb").toStdString();
    {
        QElapsedTimer timer;
        timer.start();
        copyListTables(argv[1], copy);
        std::printf("list tables copied with the program's schema in %.1f s\n", double(timer.elapsed()) / 1000);
    }
    db::Database db(copy, db::Database::Mode::ReadWrite);
    shell::RunContext context;
    context.appDir = folder.path().toStdString();
    ui::ScriptedPrompter prompter;
    const QString database = QString::fromStdString(copy);

    int enterprises = 0;
    QString status;
    auto openEnterpriseList = [&] {
        ui::TQIYEForm list(context, db, prompter);
        list.grab(); // paints the first screen: its rows are read now
        enterprises = list.grid()->rowCount();
        status = list.findChild<QLabel*>("ListStatus")->text();
    };
    auto depotsOf = db.prepare("SELECT qyzzjgdm, count(*) FROM tz_kudian GROUP BY qyzzjgdm ORDER BY 2 DESC LIMIT 1");
    depotsOf.step();
    const QString busiest = QString::fromStdString(depotsOf.text(0));
    const auto depotCount = depotsOf.integer(1);
    depotsOf.reset();
    auto openDepotList = [&] {
        ui::TKdForm list(context, db, prompter, busiest);
        list.grab();
    };

    std::printf("enterprise list, best of %d:\n", kRuns);
    const Timing ours = best(openEnterpriseList);
    print("the window opened, count shown, first screen painted", ours);
    std::printf("  (%d rows; the filter panel says \"%s\")\n", enterprises, status.toUtf8().constData());
    const Timing everyRow = best([&] { sqliteShell(database, kListStatement); });
    print("sqlite3 shell: every row in list order (what the list read before)", everyRow);
    const Timing firstScreen = best([&] {
        sqliteShell(database, QString("SELECT count(*) FROM tz_qiye; ") + kListStatement + " LIMIT 30");
    });
    print("sqlite3 shell: the count and the first screen of rows", firstScreen);
    std::printf("  ratio to every row in list order: %.2f; to the count and first screen: %.2f (target: under 300 ms)\n",
                ours.wall / everyRow.wall, ours.wall / firstScreen.wall);

    std::printf("depot list of %s (%lld depots):\n", busiest.toUtf8().constData(), static_cast<long long>(depotCount));
    print("the window opened, count shown, first screen painted", best(openDepotList));

    db.exec("DROP INDEX tz_qiye_region_key");
    std::printf("enterprise list on a database made by an earlier version (no tz_qiye_region_key):\n");
    print("the window opened, count shown, first screen painted", best(openEnterpriseList));

    QFile load("/proc/loadavg");
    if (load.open(QIODevice::ReadOnly))
        std::printf("load average at the end: %s", load.readAll().constData());
    return 0;
}
