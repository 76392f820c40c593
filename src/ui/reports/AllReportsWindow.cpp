/*
 * Saves every summary table as a workbook into one folder, using a dialog that runs
 * reports::writeAllReportWorkbooks on a BackgroundTask. startAllReports asks for the folder first,
 * then builds the window and starts it. The task's fractional progress drives a 0–1000 bar. On
 * success the window emits written, tells the user and accepts. On failure it reports the error
 * and rejects.
 */
#include "ui/reports/AllReportsWindow.h"
#include "reports/ReportBatch.h"
#include "reports/SummaryLevel.h"
#include "shell/RunContext.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/Prompter.h"
#include "ui/common/SlotGuard.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::ui {

AllReportsWindow::AllReportsWindow(const shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent)
    : QDialog(parent), run_(run), prompter_(prompter), task_(new BackgroundTask(this, db))
{
    setObjectName("AllReportsWindow");
    setWindowTitle(QStringLiteral("保存全部表格"));
    // The dialog frees itself once closed, so a caller must not keep using the pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    const std::string scope = reports::scopeName(run.scope);
    layout->addWidget(new QLabel(QStringLiteral("正在汇总并保存%1的 27 张表格……").arg(QString::fromStdString(scope)), this));
    progress_ = new QProgressBar(this);
    progress_->setObjectName("PB");
    // Using 1000 steps lets the bar show fine progress: a share of 0.4567 becomes int(456.7) =
    // 456.
    progress_->setRange(0, 1000);
    layout->addWidget(progress_);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    cancel_->setObjectName("CancelButton");
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    resize(420, 120);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(task_, &BackgroundTask::progressed, this, [this](double share) { progress_->setValue(int(share * 1000)); });
}

bool AllReportsWindow::isRunning() const { return task_->isRunning(); }

void AllReportsWindow::start(const QString& folder)
{
    task_->start(
        BackgroundTask::Kind::ReadsOnly, // each workbook appears whole, so a cancel leaves no half file
        [scope = run_.scope, unit = run_.summaryUnitCaption, target = folder.toStdString()](
            db::Database& db, const TaskControl& control) {
            QStringList files;
            for (const auto& file : reports::writeAllReportWorkbooks(db, scope, unit, target,
                                                                     [&control](double share) { control.progress(share); }))
                files << QString::fromStdString(file.string());
            return files;
        },
        [this, folder](const QStringList& files) {
            // Listeners get the file list before the message box; accept() comes only after the
            // user dismisses it, so the window stays up until then.
            emit written(files);
            prompter_.information(this, QStringLiteral("提示"),
                                  QStringLiteral("已保存 %1 张表格到 %2。").arg(files.size()).arg(folder));
            accept();
        },
        [this](const std::exception_ptr& failure) {
            reportFailure(prompter_, this, failure);
            reject();
        });
}

AllReportsWindow* startAllReports(const shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent)
{
    const QString folder = prompter.chooseFolder(parent, QStringLiteral("选择保存全部表格的文件夹"));
    // An empty folder means the folder dialog was cancelled, so no window is created.
    if (folder.isEmpty())
        return nullptr;
    auto* window = new AllReportsWindow(run, db, prompter, parent);
    window->start(folder);
    return window;
}

} // namespace veltora::ui
