#pragma once
#include "records/Enterprise.h"

#include "ui/common/EditorDialog.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QDateTimeEdit;
class QLineEdit;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class CodeListComboBox;
class IndicatorPanel;
class Prompter;
class RegionPicker;

// "企业信息维护": creates and edits one enterprise; its indicator panel shows
// the totals derived from the enterprise's depots, read-only.
class TQIYEEditForm : public EditorDialog {
    Q_OBJECT
public:
    // `target` is the enterprise to show, "" for a new one.
    TQIYEEditForm(shell::RunContext& context, db::Database& db, Prompter& prompter, const QString& target,
                  QWidget* parent = nullptr);

    // The enterprise being edited: "" until a new one is saved or an existing code typed.
    QString target() const { return target_; }
    IndicatorPanel* indicators() const { return panel_; }

    // "保存": checks, the overwrite question, the write. False when nothing was written.
    bool save();
    // Reloads the derived totals into the indicator panel.
    void reloadIndicators();
    // Enables "打印汇总报表" and "生成二维码" (off while the list writes a document).
    void setDocumentsEnabled(bool enabled);

signals:
    void saved(const QString& qyzzjgdm);
    void summaryWorkbookRequested(const QString& qyzzjgdm);
    void qrLabelsRequested(const QString& qyzzjgdm);

private:
    bool saveChanges() override { return save(); }
    QWidget* buildBasicPanel();
    void codeLeft();
    void showEnterprise(const records::Enterprise& e);
    records::Enterprise enterpriseFromFields() const;
    void affiliationChanged();
    void companyChanged();
    void openDepotList();
    // "待办事项" of this enterprise (the enterprise edition).
    void openChecklist();
    void requireTarget(void (TQIYEEditForm::*signal)(const QString&));

    shell::RunContext& context_;
    db::Database& db_;
    Prompter& prompter_;
    QString target_;

    QLineEdit *name_, *code_, *postal_, *superior_, *address_, *representative_, *phone_, *fax_, *email_;
    QLineEdit *staff_, *keepers_, *certifiedKeepers_, *inspectors_, *certifiedInspectors_;
    QLineEdit *filledBy_, *reviewedBy_, *remark_;
    CodeListComboBox *nature_, *business_;
    QCheckBox *logistics_, *central_, *otherFunction_;
    QCheckBox *national_, *provincial_, *city_, *county_;
    RegionPicker* region_;
    QComboBox *affiliation_, *company_, *branch_;
    QDateTimeEdit* filledOn_;
    QPushButton *workbookButton_, *qrButton_;
    IndicatorPanel* panel_;
};

} // namespace veltora::ui
