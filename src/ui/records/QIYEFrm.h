#pragma once
#include "ui/records/RecordGrid.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace veltora::db { class Database; }
namespace veltora::search { struct SqlCondition; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class BackgroundTask;
class CodeListComboBox;
class Prompter;

// "企业信息查询": the enterprise list with its filters; adds, edits and
// deletes enterprises through the enterprise editor, and writes the label
// sheet and summary workbook of an enterprise (its own or its editor's request).
class TQIYEForm : public QDialog {
    Q_OBJECT
public:
    TQIYEForm(shell::RunContext& context, db::Database& db, Prompter& prompter, QWidget* parent = nullptr);

    // The code of the current row, "" when the grid is empty.
    QString selectedEnterprise() const { return selected_; }
    RecordGrid* grid() const { return grid_; }

    // Runs the query with the filters ("查询").
    void query();
    // Requeries with the current filters and restores the eight captions and widths.
    void refresh();
    // Shows the enterprises a search condition selects ("自定义查询").
    void applyCondition(const search::SqlCondition& condition);

signals:
    // "生成二维码" and "打印汇总表" here or "打印汇总报表" in the editor.
    void summaryWorkbookRequested(const QString& qyzzjgdm);
    void qrLabelsRequested(const QString& qyzzjgdm);

private:
    void openEditor(const QString& target);
    void edit();
    void remove();
    void refreshAfterEditorSave();
    void showQuery(const std::vector<GridColumn>& columns);

    shell::RunContext& context_;
    db::Database& db_;
    Prompter& prompter_;
    QLineEdit* code_;
    QLineEdit* name_;
    CodeListComboBox* nature_;
    QLineEdit* address_;
    QComboBox* province_;
    QComboBox* affiliation_;
    RecordGrid* grid_;
    QString selected_;
    // The label sheets and summary workbooks, written one at a time.
    BackgroundTask* documents_;
};

} // namespace veltora::ui
