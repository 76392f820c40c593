#pragma once
#include "quality/Finding.h"
#include "shell/RunContext.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace veltora::db { class Database; }

namespace veltora::ui {

class BackgroundTask;
class Prompter;
class RecordOpener;

// "数据质量检查": runs the data checks over the summary scope (the summary
// edition) or over the whole database (the enterprise edition) on a
// background task, shows the findings grouped by rule with their counts,
// filtered by severity, rule and region code, opens the record of a finding
// in its editor on a double click, looks again after the editor saved, and
// saves the findings as a workbook.
class TQualityForm : public QDialog {
    Q_OBJECT
public:
    TQualityForm(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent = nullptr);

    const std::vector<quality::Finding>& findings() const { return findings_; }
    bool isChecking() const;
    // Starts a check; refused while one runs.
    void check();

    // Findings listed under one rule at most; the workbook holds them all.
    static constexpr int kListedPerRule = 2000;

signals:
    // After each check has shown its findings.
    void checked();

private:
    void showFindings();
    void openFinding(QTreeWidgetItem* item);
    void saveWorkbook();
    void setBusy(bool busy);

    shell::RunContext& run_;
    db::Database& db_;
    Prompter& prompter_;
    BackgroundTask* task_;
    RecordOpener* opener_;
    std::vector<quality::Finding> findings_;

    QComboBox *severity_, *rule_;
    QLineEdit* region_;
    QTreeWidget* tree_;
    QLabel* summary_;
    QProgressBar* progress_;
    QPushButton *checkButton_, *saveButton_, *backButton_;
};

} // namespace veltora::ui
