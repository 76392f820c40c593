#include "ui/reports/ReportStock.h"
#include "db/Database.h"
#include "reports/ReportEngine.h"
#include "reports/SummaryLevel.h"
#include "ui/common/BackgroundTask.h"
#include "ui/reports/ReportShelf.h"

#include <QEventLoop>
#include <QWidget>

namespace veltora::ui {

namespace {

ReportStock* current = nullptr;

} // namespace

// The pass runs on a hidden widget of its own: the main window shows no busy
// cursor for it, and closing the program cancels it.
ReportStock::ReportStock(QWidget* window, db::Database& db, const shell::RunContext& run)
    : QObject(window), db_(db), run_(run), task_(new BackgroundTask(new QWidget(window), db))
{
    task_->window()->hide();
    connect(task_, &BackgroundTask::progressed, this, &ReportStock::progressed);
    connect(task_, &BackgroundTask::finished, this, &ReportStock::finished);
    current = this;
}

ReportStock::~ReportStock()
{
    if (current == this)
        current = nullptr;
}

ReportStock* ReportStock::ofThisRun() { return current; }

bool ReportStock::builds(const shell::SummaryScope& scope, const db::ContentStamp& stamp) const
{
    return task_->isRunning() && stamp_ == stamp && sameScope(scope_, scope);
}

void ReportStock::stop()
{
    if (!task_->isRunning())
        return;
    QEventLoop ended;
    connect(task_, &BackgroundTask::finished, &ended, &QEventLoop::quit);
    task_->cancel();
    ended.exec();
}

void ReportStock::refresh()
{
    const reports::SummaryLevel level = reports::summaryLevel(run_.scope);
    if (level.kind == reports::SummaryLevel::Kind::None)
        return;
    db::ContentStamp stamp;
    try {
        stamp = db::contentStamp(db_);
    } catch (const std::exception&) {
        return; // another program holds the database: the windows build their own tables
    }
    ReportShelf& shelf = ReportShelf::ofThisRun();
    if (shelf.holdsEvery(run_.scope, stamp) || builds(run_.scope, stamp))
        return;
    // A pass of an older state or scope is of no use any more.
    if (task_->isRunning()) {
        task_->cancel();
        connect(task_, &BackgroundTask::finished, this, &ReportStock::refresh, Qt::SingleShotConnection);
        return;
    }
    scope_ = run_.scope;
    stamp_ = stamp;
    std::vector<const reports::ReportDefinition*> definitions;
    for (const auto& definition : reports::reportDefinitions())
        definitions.push_back(&definition);
    task_->start(
        BackgroundTask::Kind::ReadsOnly,
        [definitions, level](db::Database& db, const TaskControl& control) {
            return reports::buildReports(db, definitions, level,
                                         [&control](double share) { control.progress(share); });
        },
        [definitions, scope = scope_, stamp](std::vector<std::vector<reports::ReportRow>> tables) {
            for (std::size_t i = 0; i < tables.size(); ++i)
                ReportShelf::ofThisRun().keep(definitions[i]->table, std::move(tables[i]), scope, stamp);
        },
        // A failed pass leaves the tables to their windows, which report what they meet.
        [](const std::exception_ptr&) {});
}

} // namespace veltora::ui
