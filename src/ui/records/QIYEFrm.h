#pragma once
#include "search/SearchCondition.h"
#include "ui/records/ListStatus.h"
#include "ui/records/RecordListGrid.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace veltora::db { class Database; }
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
    RecordListGrid* grid() const { return grid_; }

    // Runs the query with the filters ("查询").
    void query();
    // Runs the current query again (the search, when one is shown) and
    // restores the eight captions and widths.
    void refresh();
    // Shows the enterprises a search condition selects ("自定义查询"), until
    // "查询" runs the filters again.
    void applyCondition(const search::SqlCondition& condition);

    // Closes only when every editor it opened has closed (each asking first).
    void done(int result) override;

signals:
    // "生成二维码" and "打印汇总表" here or "打印汇总报表" in the editor.
    void summaryWorkbookRequested(const QString& qyzzjgdm);
    void qrLabelsRequested(const QString& qyzzjgdm);

private:
    void openEditor(const QString& target);
    void edit();
    void remove();
    void refreshAfterEditorSave();
    void showList(const std::vector<GridColumn>& columns);

    shell::RunContext& context_;
    db::Database& db_;
    Prompter& prompter_;
    QLineEdit* code_;
    QLineEdit* name_;
    CodeListComboBox* nature_;
    QLineEdit* address_;
    QComboBox* province_;
    QComboBox* affiliation_;
    RecordListGrid* grid_;
    ListStatus* status_;
    std::optional<search::SqlCondition> search_;
    QString selected_;
    // The label sheets and summary workbooks, written one at a time.
    BackgroundTask* documents_;
};

} // namespace veltora::ui
