#pragma once
#include "checklist/Checklist.h"

#include <QDialog>

#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class BackgroundTask;
class Prompter;
class RecordOpener;

// "待办事项" of the enterprise edition: what is left before the records are
// complete — of one enterprise when opened from its editor, of every
// enterprise the database holds from the menu — grouped by kind. Activating
// a line (double click or Enter) opens its record's editor on the field
// concerned, or "制作上报文件" for the upload line; after each save made from
// there the list is evaluated again on a background task, lines no longer
// left are ticked off ("已完成"), and "全部完成" shows when nothing is left.
class TChecklistForm : public QDialog {
    Q_OBJECT
public:
    TChecklistForm(shell::RunContext& run, db::Database& db, Prompter& prompter, const QString& enterprise = {},
                   QWidget* parent = nullptr);

    const std::vector<checklist::Line>& lines() const { return lines_; }
    bool isEvaluating() const;
    // Evaluates the checklist again (once the running evaluation ends when one runs).
    void evaluate();

signals:
    // After each evaluation has been shown.
    void evaluated();

private:
    // Shows the lines, the one of identity `currentLine` current.
    void showLines(const std::string& currentLine);
    void openLine(QTreeWidgetItem* item);
    void openMakeData();
    void setBusy(bool busy);

    shell::RunContext& run_;
    db::Database& db_;
    Prompter& prompter_;
    std::string enterprise_;
    BackgroundTask* task_;
    RecordOpener* opener_;
    std::vector<checklist::Line> lines_;
    bool again_ = false; // a save came while an evaluation ran

    QTreeWidget* tree_;
    QLabel* summary_;
    QProgressBar* progress_;
    QPushButton *refreshButton_, *backButton_;
};

} // namespace veltora::ui
