#pragma once
#include <QDialog>
#include <QPointer>
#include <QStringList>

class QAbstractButton;

namespace veltora::ui {

class Prompter;

// A window that edits records. Esc, "返回" and the close button all end in
// done(): when the fields differ from what was last loaded or saved, it asks
// "是否保存修改？" (保存 / 不保存 / 取消) first; an unchanged editor closes at once.
// Once closed, the window below it is active again. The fields are compared
// by value (texts, chosen items, check marks), so a change typed and typed
// back counts as none; only the editor's own window counts, not its popups
// (a calendar opened and closed changes nothing) nor the windows it opened.
// When first shown, Tab is made to follow the rows of the layout, every
// drop-down list is made wide enough for its longest item, and the first
// field takes the focus. Enter in a one-line field moves to the next field.
class EditorDialog : public QDialog {
    Q_OBJECT
public:
    bool hasUnsavedChanges() const;

    void done(int result) override;

protected:
    EditorDialog(Prompter& prompter, QWidget* parent);

    // The fields as they are now are the saved state.
    void markSaved();
    // Changes below `widget` (totals the editor shows, not typed) do not count.
    void ignoreChanges(QWidget* widget);
    // The keys of the editor's buttons, named in their tooltips: Ctrl+S
    // clicks `save`, Ctrl+Enter `saveAndAdd` (when the editor has one), and
    // Esc is `back`.
    void setButtonKeys(QAbstractButton* save, QAbstractButton* back, QAbstractButton* saveAndAdd = nullptr);

    // "保存" of the question: saves as the editor's own "保存" does. Returns
    // false when nothing was written (a failed check showed its message), and
    // the editor stays open.
    virtual bool saveChanges() = 0;
    // An editor calls this once a save is complete (after its pause): when the
    // save came from the question, the editor closes now.
    void saveFinished();

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringList fieldValues() const;
    void focusFirstField();
    void closeNow(int result);

    Prompter& questions_;
    QStringList saved_;
    QList<QPointer<QWidget>> ignored_;
    bool closeAfterSave_ = false;
    bool shown_ = false;
    int closeResult_ = Rejected;
};

// Closes the editors open above `window`, the innermost first, each asking
// its question; stops at the first that stays open. True when none is left
// open. A window that opens editors calls this before it closes, so it never
// takes an editor's changes with it.
bool closeEditorsAbove(QWidget* window);

} // namespace veltora::ui
