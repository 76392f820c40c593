#pragma once
#include "quality/EnterpriseNames.h"
#include "quality/Finding.h"
#include "shell/RunContext.h"

#include <QDialog>

#include <set>
#include <string>
#include <unordered_map>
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
// background task, shows the findings grouped by rule title with their counts
// (each row with the enterprise's name and province and the field's caption),
// filtered by severity, rule and region (code or name), opens the record of a
// finding in its editor on a double click, checks the saved record's
// enterprise again after each save made from there (groups opened and the
// selected row kept), and saves the findings as a workbook.
class TQualityForm : public QDialog {
    Q_OBJECT
public:
    TQualityForm(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent = nullptr);

    const std::vector<quality::Finding>& findings() const { return findings_; }
    bool isChecking() const;
    // Starts a check; refused while one runs.
    void check();
    // Checks the enterprises of `codes` again, in place of their findings.
    void recheck(const std::vector<std::string>& codes);

    // Findings listed under one rule at most; the workbook holds them all.
    static constexpr int kListedPerRule = 2000;

signals:
    // After each check has shown its findings.
    void checked();

private:
    // What one check hands back to the window.
    struct Checked {
        std::vector<quality::Finding> findings;
        std::unordered_map<std::string, quality::EnterpriseName> names;
    };

    void showFindings();
    void listRules();
    bool passesFilters(const quality::Finding& f, const std::vector<std::string>& regions) const;
    void rememberSelection();
    void openFinding(QTreeWidgetItem* item);
    void saveWorkbook();
    void setBusy(bool busy);

    shell::RunContext& run_;
    db::Database& db_;
    Prompter& prompter_;
    BackgroundTask* task_;
    RecordOpener* opener_;
    std::vector<quality::Finding> findings_;
    std::unordered_map<std::string, quality::EnterpriseName> names_;
    std::string openedEnterprise_;    // of the finding whose editor was opened last
    std::vector<std::string> waiting_; // enterprises saved while other work ran: checked after it
    std::set<std::string> openGroups_; // rule ids of the groups the user opened
    std::string selectedFinding_;     // the selected row's finding (findingKey), "" for none
    std::string selectedGroup_;
    int selectedRow_ = -1;

    QComboBox *severity_, *rule_;
    QLineEdit* region_;
    QTreeWidget* tree_;
    QLabel* summary_;
    QProgressBar* progress_;
    QPushButton *checkButton_, *saveButton_, *backButton_;
};

} // namespace veltora::ui
