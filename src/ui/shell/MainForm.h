#pragma once
#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class BackgroundTask;
class Prompter;
class ReportStock;
class TaskControl;

// The main window: the menu that opens every other window, the summary
// table titles, help pages, about box and the database maintenance
// commands. Windows of the record, report and exchange subsystems are opened
// by whoever connects to the open… signals. The summary tables of the scope
// are built ahead beside it (ReportStock).
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    TMainForm(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent = nullptr);

    // Shows the menus the edition and the summary scope allow and sets the
    // caption and the summary-unit line from the run context's scope.
    void applyScope();

    // Shows a window modal to the application without blocking the caller
    // (so tests can drive it); it is deleted when closed.
    void openModal(QWidget* window);

signals:
    void openEnterpriseList();
    // `form` is N of the report window class THzForm6_N; the run context's
    // reportTitle is already set.
    void openReport(int form);
    void openCodeComparison();
    // Writes all 27 tables of the summary scope into a folder the user chooses.
    void saveAllReports();
    void openMakeData();
    void openImportData();
    void openQualityCheck();
    void openMap();
    // The enterprise edition's "待办事项".
    void openChecklist();

private:
    void buildMenu();
    QMenu* addMenu(QMenu* parent, const char* name, const QString& caption);
    QAction* addItem(QMenu* menu, const char* name, const QString& caption, void (TMainForm::*slot)());

    void openScopeWindow();
    void openUserWindow();
    void openHelp(const QString& fileName);
    void openUserManual();
    void openAbout();
    void backup();
    void restore();
    void clear();
    bool confirm(const QString& question);
    // Runs a backup or restore (`operation`, "数据备份") on the worker with
    // its progress under the title and a button that stops it; `after` runs
    // on the window's thread once it has ended, whatever happened.
    void runMaintenance(const QString& operation,
                        std::function<void(db::Database&, const TaskControl&)> work,
                        std::function<void()> after = {});

    shell::RunContext& run_;
    db::Database& db_;
    Prompter& prompter_;
    ReportStock* stock_;

    QMenu* N16;
    QMenu* N1;
    QMenu* N18;
    QMenu* N2;
    QMenu* N5;
    QMenu* N7;
    QAction* N8;
    QAction* NChecklist;
    QLabel* Label1;
    QLabel* Label2;
    QProgressBar* PB;
    QPushButton* BtnStop;
    BackgroundTask* maintenance_;
};

} // namespace veltora::ui
