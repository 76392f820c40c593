#pragma once
#include "photos/PhotoFiles.h"
#include "records/Depot.h"

#include "ui/common/EditorDialog.h"

class QDateTimeEdit;
class QLineEdit;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class IndicatorPanel;
class Prompter;
class RegionPicker;

// "库区信息维护": creates and edits one depot of an enterprise, with its layout
// sketch, entrance photo and typed indicators; saving recomputes the
// enterprise's totals.
class TKdEditForm : public EditorDialog {
    Q_OBJECT
public:
    // `depot` is the depot code to show, "" for a new depot.
    TKdEditForm(shell::RunContext& context, db::Database& db, Prompter& prompter, const QString& enterprise,
                const QString& depot, QWidget* parent = nullptr);

    QString editorDepot() const { return depot_; }
    IndicatorPanel* indicators() const { return panel_; }

    // "保存": checks, the overwrite question, images and row. False when nothing was written.
    bool save();
    // The warehouse and tank lists call this when they close, so the totals
    // derived from them are current.
    void reloadDerivedIndicators();

signals:
    void saved();
    // "仓房维护" and "油罐维护": the depot handed to the warehouse or tank list.
    void warehouseListRequested(const QString& qyzzjgdm, const QString& kdbm, const QString& kdmc,
                                const QString& xzqhdm);
    void tankListRequested(const QString& qyzzjgdm, const QString& kdbm, const QString& kdmc, const QString& xzqhdm);

private:
    bool saveChanges() override { return save(); }
    QWidget* buildBasicPanel();
    void codeChanged();
    void codeLeft();
    void takeEnterpriseDefaults();
    void showDepot(const records::Depot& d);
    records::Depot depotFromFields() const;
    void chooseSketch();
    void choosePhoto();
    void browse(const photos::PendingPhoto& pending, const std::string& stored);
    void requestChildList(void (TKdEditForm::*signal)(const QString&, const QString&, const QString&,
                                                       const QString&));

    shell::RunContext& context_;
    db::Database& db_;
    Prompter& prompter_;
    QString enterprise_;
    QString depot_;
    QString depotName_;
    std::string storedSketch_, storedPhoto_;
    photos::PendingPhoto pendingSketch_, pendingPhoto_;

    QLineEdit *name_, *enterpriseCode_, *code_, *formerCode_, *postal_, *longitude_, *latitude_, *address_;
    QLineEdit *remark_, *sketchName_, *photoName_, *filledBy_, *reviewedBy_;
    RegionPicker* region_;
    QDateTimeEdit* filledOn_;
    IndicatorPanel* panel_;
};

} // namespace veltora::ui
