#pragma once
#include "reports/CodeComparison.h"
#include "shell/RunContext.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace veltora::db { class Database; }

namespace veltora::ui {

class BackgroundTask;
class CodeComparisonModel;
class FixedRows;
class Prompter;

// "代码对照汇总": every cargo position and tank of the chosen region with the
// names and codes of its enterprise, depot, warehouse or tank, bay and
// position. The region is any part of the user's summary scope: a list the
// user may change starts with "全部" (the whole of the region above), so the
// list covers a county, a city, a province or the country. The query runs
// only on "查询", on a BackgroundTask (closing the window cancels it); it
// counts the rows and the grid then reads them page by page as they come into
// sight. "保存表格" writes the list shown as a workbook or CSV file on the
// task, reading it from the database again as it writes; closing the window
// meanwhile asks whether to cancel the save (no file is left) or wait for it,
// and the window closes once the save has ended. Title and headings stay in
// place while the lines scroll; columns widen to the widest rows in sight.
class THzForm3_4 : public QDialog {
    Q_OBJECT
public:
    THzForm3_4(db::Database& db, const shell::RunContext& run, Prompter& prompter, QWidget* parent = nullptr);

    QComboBox* ComboBox01 = nullptr; // province
    QComboBox* ComboBox02 = nullptr; // city
    QComboBox* ComboBox03 = nullptr; // county
    QPushButton* BitBtn1 = nullptr;  // 保存表格
    QPushButton* BitBtn2 = nullptr;  // 返  回
    QPushButton* BitBtn3 = nullptr;  // 查询
    QTableView* AdvStringGrid1 = nullptr;
    QLabel* LabelRows = nullptr; // how many rows the list holds

    static constexpr int kFixedRows = 4;
    // The text of a list's first entry that stands for the whole region above.
    static const QString kWhole;

    // True while a query or a save runs.
    bool isBusy() const;

    // 返回, Escape and the window's close: while a save runs, asks first.
    void reject() override;

signals:
    void queryShown();

private slots:
    void ComboBox01Change();
    void ComboBox02Change();
    void BitBtn3Click();
    void BitBtn1Click();

private:
    void setBusy(bool busy);
    void layOutGrid();
    void fitColumnsToRowsInSight();
    void showTitle(const std::string& region);
    // The region name a list holds at its current entry; "" for 全部.
    static std::string chosen(const QComboBox* box);
    static void fill(QComboBox* box, const std::vector<std::string>& names, bool choice, bool enabled);

    db::Database& db_;
    const shell::RunContext& run_;
    Prompter& prompter_;
    reports::RegionChoices choices_;
    std::string shownRegion_; // the region of the list shown, as its title names it
    BackgroundTask* task_;
    CodeComparisonModel* model_;
    QProgressBar* progress_ = nullptr;
    FixedRows* fixedRows_ = nullptr;
    bool saving_ = false;
    bool closeAfterSave_ = false;
};

} // namespace veltora::ui
