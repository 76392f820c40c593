#pragma once
#include "reports/CodeComparison.h"
#include "shell/RunContext.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QComboBox;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace veltora::db { class Database; }

namespace veltora::ui {

class BackgroundTask;
class FixedRows;
class Prompter;

// "代码对照汇总": every cargo position and tank of the chosen region with the
// names and codes of its enterprise, depot, warehouse or tank, bay and
// position. The query runs only on "查询", on a BackgroundTask (closing the
// window cancels it); "查询" and "保存表格" wait until its rows are shown.
// "保存表格" writes the workbook on the task too. Title and headings stay in
// place while the lines scroll.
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
    QTableWidget* AdvStringGrid1 = nullptr;

    static constexpr int kFixedRows = 4;

    // True from "查询" until its rows are in the grid, and while "保存表格" writes.
    bool isBusy() const;

signals:
    void queryShown();

private slots:
    void ComboBox01Change();
    void ComboBox02Change();
    void BitBtn3Click();
    void BitBtn1Click();

private:
    // The rows of a query and their cell texts, made on the worker.
    struct Found {
        std::vector<reports::CodeComparisonRow> rows;
        std::vector<QStringList> cells;
    };
    void setBusy(bool busy);
    void fillFrom(std::size_t first);
    void showFilled();
    void buildHeader();
    void setCell(int row, int column, const QString& text);
    static void fill(QComboBox* box, const std::vector<std::string>& names);

    db::Database& db_;
    const shell::RunContext& run_;
    Prompter& prompter_;
    std::shared_ptr<const std::vector<reports::CodeComparisonRow>> rows_ =
        std::make_shared<const std::vector<reports::CodeComparisonRow>>();
    std::vector<QStringList> cells_; // still to be put into the grid
    bool filling_ = false;
    BackgroundTask* task_;
    QProgressBar* progress_ = nullptr;
    FixedRows* fixedRows_ = nullptr;
};

} // namespace veltora::ui
