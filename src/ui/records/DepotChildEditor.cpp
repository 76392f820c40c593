/*
 * The shared body of the warehouse and tank editor. The constructor lays out the depot, code, name
 * and year rows. A subclass then adds its own rows through fieldGrid() and must call finishForm()
 * before start(), because finishForm creates the remark, photo and position widgets and the
 * buttons that start, addButton and the slots use. Leaving the code field checks the code and
 * loads that record, and editing the code drops the photo and position. Saving runs the subclass
 * checks, an optional overwrite question and the position check, then writes the record. After a
 * pause it reports success, emits saved() and, for "保存并新增", starts the next record.
 */
#include "ui/records/DepotChildEditor.h"
#include "records/Depot.h"
#include "shell/RunContext.h"
#include "ui/common/GbkLineEdit.h"
#include "ui/common/Prompter.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/TextConversions.h"
#include "ui/records/EditorGrid.h"
#include "ui/records/FormParts.h"
#include "ui/records/FreshWait.h"
#include "ui/records/PhotoChoice.h"
#include "ui/records/RecordMessages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veltora::ui {

DepotChildEditor::DepotChildEditor(const DepotChildEditorTexts& texts, shell::RunContext& ctx, db::Database& db,
                                   Prompter& prompter, const QString& xzqhdm, QWidget* parent)
    : EditorDialog(prompter, parent), ctx_(ctx), db_(db), prompter_(prompter), texts_(texts), xzqhdm_(xzqhdm)
{
    setObjectName(QString::fromLatin1(texts_.objectName));
    setWindowTitle(QString::fromUtf8(texts_.title));

    auto* content = new QWidget;
    gridLayout_ = new QGridLayout(content);
    gridLayout_->setHorizontalSpacing(8);
    gridLayout_->setVerticalSpacing(6);
    grid_ = std::make_unique<EditorGrid>(gridLayout_);
    // These depot fields are filled by start() from the depot keys the editor was opened with.
    grid_->add("库区名称：", depotName_ = namedShown(nullptr, "KDMC"));
    grid_->add("组织机构代码：", enterprise_ = namedShown(nullptr, "QYZZJGDM"));
    grid_->add("库区编号：", depot_ = namedShown(nullptr, "KDBM"));
    grid_->add(texts_.codeCaption, code_ = namedEdit(nullptr, texts_.codeName, 3, KeyFilter::digits()));
    grid_->add(texts_.nameCaption, name_ = namedEdit(nullptr, texts_.nameName, 50));
    grid_->add("建设年份：", year_ = namedEdit(nullptr, "JSND", 4, KeyFilter::digits()));

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    buttons_ = new QHBoxLayout;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addLayout(buttons_);
    resize(760, texts_.height);
}

DepotChildEditor::~DepotChildEditor() = default;

void DepotChildEditor::finishForm()
{
    grid_->add("备注：", remark_ = namedEdit(nullptr, "REMARK", 40), 2);
    auto* photo = new QWidget;
    auto* photoLayout = new QHBoxLayout(photo);
    photoLayout->setContentsMargins(0, 0, 0, 0);
    photoLayout->addWidget(photoName_ = namedShown(nullptr, "cfzp"), 1);
    auto* chooseButton = namedButton(nullptr, "BitBtn3", "选择");
    auto* showButton = namedButton(nullptr, "BitBtn6", "浏览");
    photoLayout->addWidget(chooseButton);
    photoLayout->addWidget(showButton);
    grid_->add(texts_.photoCaption, photo, 2);
    grid_->add("经度：", longitude_ = named(new QLineEdit, "JD"));
    grid_->add("纬度：", latitude_ = named(new QLineEdit, "WD"));
    // Columns 1 and 3 take the spare width. The stretch row below the last row keeps the rows
    // packed at the top.
    gridLayout_->setColumnStretch(1, 1);
    gridLayout_->setColumnStretch(3, 1);
    gridLayout_->setRowStretch(grid_->row() + 1, 1);

    auto* saveButton = namedButton(nullptr, "BitBtn2", "保存");
    auto* saveAndAddButton = namedButton(nullptr, "SaveAndAdd", "保存并新增");
    backButton_ = namedButton(nullptr, "BitBtn5", "返回");
    buttons_->addStretch();
    buttons_->addWidget(saveButton);
    buttons_->addWidget(saveAndAddButton);
    buttons_->addWidget(backButton_);
    buttons_->addStretch();

    // codeLeft compares the code with lastLeftCode_, so repeated editingFinished signals for the
    // same text do nothing.
    connect(code_, &QLineEdit::editingFinished, this, guarded(prompter_, this, &DepotChildEditor::codeLeft));
    // textChanged also fires on programmatic setText, so every code set by start(),
    // showCommonFields or startNextRecord clears the photo and position too.
    connect(code_, &QLineEdit::textChanged, this, &DepotChildEditor::forgetPhoto);
    // save() returns a bool that a click has no use for, so the lambda drops it.
    connect(saveButton, &QPushButton::clicked, this, [this] { runGuarded(prompter_, this, [this] { save(); }); });
    connect(saveAndAddButton, &QPushButton::clicked, this, guarded(prompter_, this, &DepotChildEditor::saveAndAdd));
    connect(chooseButton, &QPushButton::clicked, this, guarded(prompter_, this, &DepotChildEditor::choosePhoto));
    connect(showButton, &QPushButton::clicked, this, guarded(prompter_, this, &DepotChildEditor::showPhoto));
    connect(backButton_, &QPushButton::clicked, this, &QDialog::accept);
    setButtonKeys(saveButton, backButton_, saveAndAddButton);
}

QPushButton* DepotChildEditor::addButton(const char* name, const char* caption)
{
    auto* button = namedButton(nullptr, name, caption);
    // The insert uses the position of "返回", so addButton is only valid after finishForm has
    // created backButton_.
    buttons_->insertWidget(buttons_->indexOf(backButton_), button);
    return button;
}

void DepotChildEditor::start(const QString& qyzzjgdm, const QString& kdbm, const QString& kdmc, const QString& code)
{
    depotName_->setText(kdmc);
    enterprise_->setText(qyzzjgdm);
    depot_->setText(kdbm);
    code_->setText(code);
    // setText above has already cleared the photo through forgetPhoto. savedCode_ stays "" unless
    // showStored loads a record.
    savedCode_.clear();
    pending_.clear();
    // Recording the shown code here means that leaving the field unchanged does not reload it.
    lastLeftCode_ = code.trimmed();
    if (!code.isEmpty())
        showStored(code, false);
    markSaved();
}

DepotChildEditor::CommonFields DepotChildEditor::commonFields() const
{
    // photoName is the text shown, while photoPath is storedPhotoPath_: the stored path, or the
    // one returned by the last save.
    return {toStdString(enterprise_->text()), toStdString(depot_->text()),     toStdString(code_->text()),
            toStdString(name_->text()),       toStdString(year_->text()),      toStdString(remark_->text()),
            toStdString(photoName_->text()),  storedPhotoPath_,                toStdString(longitude_->text()),
            toStdString(latitude_->text())};
}

void DepotChildEditor::showCommonFields(const CommonFields& fields, const records::LoadedCoordinate& jd,
                                        const records::LoadedCoordinate& wd)
{
    // The code first: changing it forgets the photo and position shown below.
    savedCode_ = toQString(fields.code);
    code_->setText(toQString(fields.code));
    // Matches the shown code, so leaving the field untouched keeps what was just loaded.
    lastLeftCode_ = code_->text().trimmed();
    name_->setText(toQString(fields.name));
    year_->setText(toQString(fields.jsnd));
    remark_->setText(toQString(fields.remark));
    // A coordinate without text leaves that field as the code change left it.
    if (jd.text)
        longitude_->setText(toQString(*jd.text));
    if (wd.text)
        latitude_->setText(toQString(*wd.text));
    // One warning covers either or both unreadable coordinates.
    if (jd.unreadable || wd.unreadable)
        prompter_.warning(this, records::kOperationTitle, QString::fromUtf8(texts_.unreadableCoordinates));
    storedPhotoPath_ = fields.photoPath;
    photoName_->setText(toQString(fields.photoPath));
}

// Leaving the code field checks the code, then loads the record of that code.
// A code left unchanged keeps what the form holds, a chosen photo included.
void DepotChildEditor::codeLeft()
{
    const QString code = code_->text().trimmed();
    if (code == lastLeftCode_)
        return;
    lastLeftCode_ = code;
    // lastLeftCode_ is already updated at this point, so leaving the field again with the same
    // failing code does not repeat the message.
    if (auto failure = checkCode(code)) {
        showFailure(prompter_, this, *failure);
        return;
    }
    // A code with no stored record counts as new, so savedCode_ and any chosen photo are dropped
    // and the radio pairs return to their first choice.
    savedCode_.clear();
    pending_.clear();
    resetChoices();
    // Only a loaded record marks the form as saved. A new code leaves the form counted as edited.
    if (!code.isEmpty() && showStored(code, true))
        markSaved();
}

// The photo's file name is derived from the code, so a new code forgets it.
void DepotChildEditor::forgetPhoto()
{
    photoName_->clear();
    longitude_->clear();
    latitude_->clear();
    storedPhotoPath_.clear();
    // Also drops a photo that was chosen but not yet saved.
    pending_.clear();
}

bool DepotChildEditor::save()
{
    // The field checks run before any question, and a failure stops the save with nothing written.
    if (auto failure = checkFields()) {
        showFailure(prompter_, this, *failure);
        return false;
    }
    try {
        // Order: overwrite question, then the checks that follow it, then the position check. A
        // "no" or a failure at any step returns false before saveRecord.
        if (overwriteNeedsQuestion() && !confirm(prompter_, this, QString::fromUtf8(texts_.overwriteQuestion)))
            return false;
        if (auto failure = checkAfterQuestion()) {
            showFailure(prompter_, this, *failure);
            return false;
        }
        if (!positionKept(prompter_, this, {photoName_, longitude_, latitude_}, recordPlace()))
            return false;
        // The source of a chosen photo goes in only while one is pending; otherwise an empty path.
        // The region code names the photo folder.
        const auto saved = saveRecord({pending_.pending ? pending_.source : std::filesystem::path(),
                                       toStdString(xzqhdm_)});
        storedPhotoPath_ = saved.photoPath;
    } catch (const std::exception& e) {
        prompter_.error(this, QStringLiteral("错误"), QString::fromUtf8(e.what()));
        return false;
    }
    // savedCode_ is set only after the write succeeded.
    savedCode_ = code_->text();
    markSaved();
    // The success notice, saved() and the start of the next record all run in the callback after
    // the pause, not here.
    pauseAfterSave(this, ctx_.settings.freshTime, [this] {
        prompter_.notice(this, Icon::Warning, records::kOperationTitle, QStringLiteral("数据保存成功！"));
        emit saved();
        saveFinished();
        if (addAfterSave_) {
            // Cleared before startNextRecord so a later plain save does not start another record.
            addAfterSave_ = false;
            runGuarded(prompter_, this, [this] { startNextRecord(); });
        }
    });
    return true;
}

void DepotChildEditor::saveAndAdd()
{
    // The flag has to be set before save() because the delayed callback reads it. It is cleared
    // when save fails so the failed attempt does not carry into the next plain save.
    addAfterSave_ = true;
    if (!save())
        addAfterSave_ = false;
}

void DepotChildEditor::startNextRecord()
{
    const auto common = commonFields();
    // The next free code is looked up for the depot shown in the form.
    const QString next = nextFreeCode(common.qyzzjgdm, common.kdbm);
    code_->setText(next); // forgets the photo and its position
    // Setting lastLeftCode_ keeps a later leave of the unchanged field from trying to load the new
    // code as a stored record.
    lastLeftCode_ = next;
    savedCode_.clear();
    for (auto* edit : {name_, year_, remark_})
        edit->clear();
    // Only the typed fields are emptied. Code-list and toggle choices carry over to the new
    // record.
    clearTypedFields();
    markSaved();
    name_->setFocus();
}

void DepotChildEditor::choosePhoto()
{
    ui::choosePhoto(prompter_, this, ctx_, QStringLiteral("选择照片"), pending_, {photoName_, longitude_, latitude_},
                    photos::PositionDecimals::Six, recordPlace());
}

geo::ExpectedPlace DepotChildEditor::recordPlace() const
{
    // The depot is read again on each call. Without a depot row the expected place gets an empty
    // stored position.
    const auto depot = records::loadDepot(db_, toStdString(enterprise_->text()), toStdString(depot_->text()));
    return expectedPlace(ctx_, xzqhdm_, depot ? geo::depotPosition(db::Value(depot->qyjd), db::Value(depot->qywd))
                                              : geo::StoredPosition{});
}

// The chosen photo, else the stored one (its path may come with "\" from
// another office).
void DepotChildEditor::showPhoto()
{
    if (auto file = photos::photoToShow(pending_, ctx_.appDir, storedPhotoPath_))
        prompter_.showFile(this, fromPath(*file));
}

} // namespace veltora::ui
