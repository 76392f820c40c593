#pragma once
#include "reports/CodeComparison.h"
#include "shell/RunContext.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace veltora::db { class Database; }

namespace veltora::ui {

class Prompter;

// "代码对照汇总": every cargo position and tank of the chosen region with the
// names and codes of its enterprise, depot, warehouse or tank, bay and
// position. The query runs only on "查询".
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

private slots:
    void ComboBox01Change();
    void ComboBox02Change();
    void BitBtn3Click();
    void BitBtn1Click();

private:
    void buildHeader();
    void setCell(int row, int column, const QString& text);
    static void fill(QComboBox* box, const std::vector<std::string>& names);

    db::Database& db_;
    const shell::RunContext& run_;
    Prompter& prompter_;
    std::vector<reports::CodeComparisonRow> rows_;
};

} // namespace veltora::ui
