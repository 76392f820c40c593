/*
 * Implements the record editor's guard against losing changes, and its keyboard behaviour.
 * fieldValues takes a snapshot of every line edit, combo box and checkable button in the dialog's
 * own window, leaving out widgets below ignored ones. markSaved stores that snapshot, and
 * hasUnsavedChanges compares the current one against it. Every close passes through done. On a
 * Save answer the close is held back in closeAfterSave_ and closeResult_ until the subclass calls
 * saveFinished. shown_ makes showEvent's setup run on the first show only.
 */
#include "ui/common/EditorDialog.h"
#include "ui/common/Prompter.h"
#include "ui/common/ComboPopup.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/TabOrder.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>

#include <algorithm>

namespace veltora::ui {

namespace {

// These are the fields where Enter moves on instead of pressing the dialog's default button.
bool isOneLineField(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w);
}

// A read-only line edit or any button cannot take the first focus; every other widget may.
bool isTypedField(const QWidget* w)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return !edit->isReadOnly();
    return !qobject_cast<const QAbstractButton*>(w);
}

} // namespace

EditorDialog::EditorDialog(Prompter& prompter, QWidget* parent) : QDialog(parent), questions_(prompter) {}

QStringList EditorDialog::fieldValues() const
{
    // Popups such as calendars are children but separate windows, so the window() test leaves them
    // out.
    const auto counted = [this](const QWidget* w) {
        if (w->window() != this)
            return false;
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

// The entries are QPointers, so a deleted ignored widget becomes null and the check in fieldValues
// skips it.
void EditorDialog::ignoreChanges(QWidget* widget) { ignored_ << widget; }

void EditorDialog::setButtonKeys(QAbstractButton* save, QAbstractButton* back, QAbstractButton* saveAndAdd)
{
    const auto bind = [this](QAbstractButton* button, std::initializer_list<QKeySequence> keys, const char* name) {
        for (const auto& key : keys)
            connect(new QShortcut(key, this), &QShortcut::activated, button, &QAbstractButton::click);
        // The tooltip is the button's text followed by the key name in full-width brackets.
        button->setToolTip(QStringLiteral("%1（%2）").arg(button->text(), QLatin1String(name)));
    };
    bind(save, {QKeySequence(Qt::CTRL | Qt::Key_S)}, "Ctrl+S");
    if (saveAndAdd)
        bind(saveAndAdd, {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
             "Ctrl+Enter");
    // Esc is the dialog's own reject(), which ends in done() as "返回" does.
    bind(back, {}, "Esc");
}

void EditorDialog::done(int result)
{
    // A hidden editor, or one without changes, closes without asking.
    if (!isVisible() || !hasUnsavedChanges()) {
        closeNow(result);
        return;
    }
    switch (questions_.message(this, Icon::Question, QStringLiteral("操作提示"), QStringLiteral("是否保存修改？"),
                               Buttons::SaveDiscardCancel)) {
    case Answer::Yes: {
        // The close then waits for saveFinished. It is called off when runGuarded reports failure
        // or saveChanges returns false, so the editor stays open.
        closeAfterSave_ = true;
        closeResult_ = result;
        bool wrote = false;
        if (!runGuarded(questions_, this, [&] { wrote = saveChanges(); }) || !wrote)
            closeAfterSave_ = false;
        return;
    }
    case Answer::No:
        closeNow(result);
        return;
    // Cancel, or a question box closed any other way, keeps the editor open.
    default:
        return;
    }
}

void EditorDialog::closeNow(int result)
{
    // Both values are read before QDialog::done hides the dialog; the QPointer becomes null if the
    // window below is destroyed meanwhile.
    const QPointer<QWidget> below = parentWidget() ? parentWidget()->window() : nullptr;
    const bool wasVisible = isVisible();
    QDialog::done(result);
    if (wasVisible && below && below->isVisible())
        below->activateWindow();
}

void EditorDialog::showEvent(QShowEvent* event)
{
    // The setup runs once only, so a dialog shown again keeps the focus and Tab order it had.
    if (!shown_) {
        shown_ = true;
        setTabOrderByLayout(this);
        for (auto* box : findChildren<QComboBox*>()) {
            fitPopupToItems(box);
            downFromNothingChoosesFirst(box);
        }
        focusFirstField();
    }
    QDialog::showEvent(event);
}

// The first field of the Tab order that takes typing, unless the focus was
// placed before the editor was shown.
void EditorDialog::focusFirstField()
{
    if (focusWidget())
        return;
    // The loop walks the focus chain from the dialog back round to it. The window() test skips
    // widgets of separate popups, and the focusProxy test skips widgets that pass their focus on.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (w->window() == this && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)
            && !w->focusProxy() && isTypedField(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void EditorDialog::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, so that modifier is masked off. Enter with any other
    // modifier, such as Ctrl+Enter, is left to QDialog.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && isOneLineField(focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void EditorDialog::saveFinished()
{
    if (!closeAfterSave_)
        return;
    // The flag is cleared first, so a later saveFinished from an ordinary save does not close the
    // editor.
    closeAfterSave_ = false;
    closeNow(closeResult_);
}

bool closeEditorsAbove(QWidget* window)
{
    auto editors = window->findChildren<EditorDialog*>();
    // findChildren lists each editor before those opened below it, so the reversed list has the
    // innermost editors first.
    std::reverse(editors.begin(), editors.end());
    // The QPointer is checked after each close, because closing one editor may delete it or
    // others.
    for (const QPointer<EditorDialog> editor : editors) {
        if (!editor || !editor->isVisible())
            continue;
        editor->close();
        // An editor still visible after close() means the user chose 取消 or the save wrote nothing,
        // so the editors outside it stay open too.
        if (editor && editor->isVisible())
            return false;
    }
    return true;
}

} // namespace veltora::ui
