#pragma once
#include "exchange/ExchangeOutcome.h"
#include "exchange/UploadArchive.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/Prompter.h"

#include <QDialog>
#include <QProgressBar>

class QLabel;
class QPushButton;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

// What the two exchange windows share: a heading, buttons that are
// disabled while a run is busy, a progress bar `PB` hidden when idle, the
// runs on a BackgroundTask (the window stays responsive; closing it waits
// for the run) and the way a run's outcome is shown.
class ExchangeWindow : public QDialog {
    Q_OBJECT
public:
    ExchangeWindow(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent,
                   const QString& caption, const QString& heading);

    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QProgressBar* PB = nullptr;

    bool isRunning() const { return task_->isRunning(); }

protected:
    // Adds a button below the others, disabled like them while a run is busy.
    QPushButton* addButton(const QString& text, const QString& objectName);
    // Runs `work(db, control)` on the worker with PB shown from `startPercent`
    // and the buttons disabled, then `done(result)` here; an exception is shown.
    template <class Work, class Done>
    void runInBackground(int startPercent, Work work, Done done)
    {
        PB->setValue(startPercent);
        task_->start(BackgroundTask::Kind::Writes, std::move(work), std::move(done),
                     [this](const std::exception_ptr& failure) { reportFailure(failure); });
    }
    // The core's percent callback, moving PB from the worker.
    static exchange::Progress percentTo(const TaskControl& control);
    void report(const exchange::ExchangeOutcome& outcome);
    void reportFailure(const std::exception_ptr& failure);

    shell::RunContext& run_;
    db::Database& db_;
    Prompter& prompter_;

private:
    void setBusy(bool busy);

    BackgroundTask* task_;
    QList<QPushButton*> buttons_;
};

} // namespace veltora::ui
