#pragma once
#include <QDialog>
#include <QStringList>

class QProgressBar;
class QPushButton;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class BackgroundTask;
class Prompter;

// Writes all 27 tables of the summary scope as workbooks into one folder, on
// a BackgroundTask with a progress bar. "取消" (or closing the window) stops
// the run; the workbooks written by then stay, each one whole. When all are
// written it says where and closes.
class AllReportsWindow : public QDialog {
    Q_OBJECT
public:
    AllReportsWindow(const shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent = nullptr);

    void start(const QString& folder);
    bool isRunning() const;

signals:
    void written(const QStringList& files);

private:
    const shell::RunContext& run_;
    Prompter& prompter_;
    BackgroundTask* task_;
    QProgressBar* progress_;
    QPushButton* cancel_;
};

// Asks for the folder and returns the window that writes the tables into it,
// already started (the caller shows it; it deletes itself when closed), or
// nullptr when the user cancelled the folder dialog.
AllReportsWindow* startAllReports(const shell::RunContext& run, db::Database& db, Prompter& prompter,
                                  QWidget* parent);

} // namespace veltora::ui
