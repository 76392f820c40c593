#include "ui/common/EditorDialog.h"
#include "ui/common/Prompter.h"
#include "ui/common/ComboPopup.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/TabOrder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace veltora::ui {

EditorDialog::EditorDialog(Prompter& prompter, QWidget* parent) : QDialog(parent), questions_(prompter) {}

QStringList EditorDialog::fieldValues() const
{
    const auto counted = [this](const QWidget* w) {
        for (const auto& ignored : ignored_)
            if (ignored && (ignored == w || ignored->isAncestorOf(w)))
                return false;
        return true;
    };
    QStringList values;
    for (const auto* edit : findChildren<QLineEdit*>())
        if (counted(edit))
            values << edit->text();
    for (const auto* box : findChildren<QComboBox*>())
        if (counted(box))
            values << QString::number(box->currentIndex()) + box->currentText();
    for (const auto* button : findChildren<QAbstractButton*>())
        if (button->isCheckable() && counted(button))
            values << (button->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    return values;
}

bool EditorDialog::hasUnsavedChanges() const { return fieldValues() != saved_; }

void EditorDialog::markSaved() { saved_ = fieldValues(); }

void EditorDialog::ignoreChanges(QWidget* widget) { ignored_ << widget; }

void EditorDialog::done(int result)
{
    if (!isVisible() || !hasUnsavedChanges()) {
        QDialog::done(result);
        return;
    }
    switch (questions_.message(this, Icon::Question, QStringLiteral("操作提示"), QStringLiteral("是否保存修改？"),
                               Buttons::SaveDiscardCancel)) {
    case Answer::Yes: {
        closeAfterSave_ = true;
        closeResult_ = result;
        bool wrote = false;
        if (!runGuarded(questions_, this, [&] { wrote = saveChanges(); }) || !wrote)
            closeAfterSave_ = false;
        return;
    }
    case Answer::No:
        QDialog::done(result);
        return;
    default:
        return;
    }
}

void EditorDialog::showEvent(QShowEvent* event)
{
    if (!shown_) {
        shown_ = true;
        setTabOrderByLayout(this);
        for (auto* box : findChildren<QComboBox*>())
            fitPopupToItems(box);
    }
    QDialog::showEvent(event);
}

void EditorDialog::saveFinished()
{
    if (!closeAfterSave_)
        return;
    closeAfterSave_ = false;
    QDialog::done(closeResult_);
}

} // namespace veltora::ui
