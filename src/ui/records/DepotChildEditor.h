#pragma once
#include "geo/PositionDoubts.h"
#include "photos/PhotoFiles.h"
#include "records/Coordinates.h"
#include "records/DepotChildStore.h"
#include "records/FieldFailure.h"

#include "ui/common/EditorDialog.h"

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class EditorGrid;
class GbkLineEdit;
class Prompter;

// The texts that tell a warehouse editor from a tank editor.
struct DepotChildEditorTexts {
    const char* objectName;
    const char* title;
    const char* codeCaption; // with the code field's name
    const char* codeName;
    const char* nameCaption; // with the name field's name
    const char* nameName;
    const char* photoCaption;
    const char* overwriteQuestion;
    const char* unreadableCoordinates;
    int height;
};

// The editor of one warehouse or tank of a depot: the depot shown at the
// top, code, name and year of construction, the record's own fields (added
// by DepotChildEditorOf), remark, photo and its position, "保存",
// "保存并新增" (saves, then starts the next record with the drop-down
// choices kept and the next free code offered) and "返回".
// Leaving the code field loads the record of that code; changing it forgets
// the photo, whose file name follows the code. Emits saved() after every
// save, so the list and the depot and enterprise editors show the new totals.
class DepotChildEditor : public EditorDialog {
    Q_OBJECT
public:
    // The code of the record loaded or last saved here; "" when none.
    QString savedCode() const { return savedCode_; }

signals:
    void saved();

protected:
    DepotChildEditor(const DepotChildEditorTexts& texts, shell::RunContext& ctx, db::Database& db,
                     Prompter& prompter, const QString& xzqhdm, QWidget* parent);
    ~DepotChildEditor() override;

    // Where the record's own fields go, between the year and the remark.
    EditorGrid& fieldGrid() { return *grid_; }
    // Adds the remark, photo and position fields and the buttons.
    void finishForm();
    // A button of the button row, before "返回".
    QPushButton* addButton(const char* name, const char* caption);
    // Shows the depot and the record of `code` ("" for a new one).
    void start(const QString& qyzzjgdm, const QString& kdbm, const QString& kdmc, const QString& code);

    // What a record's own fields and core calls supply.
    virtual records::CheckResult checkCode(const QString& code) const = 0;
    virtual records::CheckResult checkFields() const = 0;
    virtual bool overwriteNeedsQuestion() const = 0;
    virtual records::CheckResult checkAfterQuestion() const = 0;
    virtual records::SavedDepotChild saveRecord(const records::DepotChildPhoto& photo) = 0;
    // Shows the stored record of `code`, if there is one; `leaving` when the
    // code field was left (every check box is set then, not only those on).
    virtual bool showStored(const QString& code, bool leaving) = 0;
    // Back to the first choice of each pair of choices.
    virtual void resetChoices() = 0;
    // Empties the record's own typed fields; choices stay.
    virtual void clearTypedFields() = 0;
    // The code offered for the next new record of the depot.
    virtual QString nextFreeCode(const std::string& qyzzjgdm, const std::string& kdbm) const = 0;

    // The common fields as a record holds them.
    struct CommonFields {
        std::string qyzzjgdm, kdbm, code, name, jsnd, remark, photoName, photoPath, jd, wd;
    };
    CommonFields commonFields() const;
    void showCommonFields(const CommonFields& fields, const records::LoadedCoordinate& jd,
                          const records::LoadedCoordinate& wd);

    shell::RunContext& ctx_;
    db::Database& db_;
    Prompter& prompter_;

private:
    void codeLeft();
    void forgetPhoto();
    bool save();
    bool saveChanges() override { return save(); }
    void saveAndAdd();
    void startNextRecord();
    void choosePhoto();
    void showPhoto();
    // Where the record's position is expected: the depot's province, near the depot.
    geo::ExpectedPlace recordPlace() const;

    const DepotChildEditorTexts& texts_;
    QString xzqhdm_;
    QString lastLeftCode_;
    QString savedCode_;
    bool addAfterSave_ = false;
    photos::PendingPhoto pending_;
    std::string storedPhotoPath_;

    QGridLayout* gridLayout_;
    std::unique_ptr<EditorGrid> grid_;
    QHBoxLayout* buttons_;
    QPushButton* backButton_;
    QLineEdit *depotName_, *enterprise_, *depot_;
    GbkLineEdit *code_, *name_, *year_, *remark_;
    QLineEdit *photoName_, *longitude_, *latitude_;
};

} // namespace veltora::ui
