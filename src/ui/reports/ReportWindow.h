#pragma once
#include "reports/ReportDefinition.h"
#include "reports/ReportGrid.h"

#include <QDialog>

class QProgressBar;
class QPushButton;
class QTableWidget;
class QWidget;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class BackgroundTask;
class FixedRows;
class Prompter;
class ReportStock;

// The window of one summary table: the title block, the headings with their
// merges and colours, the 总计 row and one row per region, unit or branch;
// everything down to 总计 stays in place while the body scrolls, and the first
// column (地区) while it scrolls sideways.
// It opens built when the ReportStock has built every table ahead, waits for
// that pass while it runs, and otherwise builds the table on a BackgroundTask,
// with its neighbours of the menu in the same pass (ReportShelf: their
// windows then open built), showing
// progress (closing the window cancels the build); "保存表格" writes the workbook, "全部表格"
// writes all 27 tables of the scope into a folder, "图表" shows the table as a bar chart,
// "返  回" closes. The yellow selection row is
// remembered per window class for the program's run.
class ReportWindow : public QDialog {
    Q_OBJECT
public:
    ReportWindow(const reports::ReportDefinition& definition, shell::RunContext& run, db::Database& db,
                 Prompter& prompter, QWidget* parent = nullptr);
    ~ReportWindow() override;

    const reports::ReportDefinition& definition() const { return definition_; }
    bool isBuilt() const { return built_; }
    const reports::ReportGrid& grid() const { return grid_; }

signals:
    void built();

private slots:
    void save();
    void showChart();

private:
    void startBuild();
    void waitFor(ReportStock* stock);
    void fill(std::vector<reports::ReportRow> rows);
    void markBuilt();
    void paintRow(int row, const QColor& colour);
    void selectRow(int row);
    void setBusy(bool busy);

    const reports::ReportDefinition& definition_;
    shell::RunContext& run_;
    db::Database& db_;
    Prompter& prompter_;
    reports::ReportGrid grid_;
    bool built_ = false;

    QTableWidget* grid_widget_ = nullptr;
    FixedRows* fixed_rows_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* chart_ = nullptr;
    QPushButton* allTables_ = nullptr;
    BackgroundTask* task_;
};

// The definition whose window class is THzForm6_n.
const reports::ReportDefinition& definitionOfWindowClass(int n);

// Creates the window THzForm6_n (what the main menu's openReport(n) asks
// for); the run context's reportTitle is already set. The caller shows it
// (modal in the program); it deletes itself when closed.
ReportWindow* createReportWindow(int windowClass, shell::RunContext& run, db::Database& db, Prompter& prompter,
                                 QWidget* parent);

// Creates the window of table 1–27 (menu numbering) with the run context's
// reportTitle set to the table's title, as the menu item does.
ReportWindow* openReportWindow(int table, shell::RunContext& run, db::Database& db, Prompter& prompter,
                               QWidget* parent);

} // namespace veltora::ui
