#pragma once
#include <QDialog>
#include <QPointer>
#include <QStringList>

namespace veltora::ui {

class Prompter;

// A window that edits records. Esc, "返回" and the close button all end in
// done(): when the fields differ from what was last loaded or saved, it asks
// "是否保存修改？" (保存 / 不保存 / 取消) first; an unchanged editor closes at once.
// The fields are compared by value (texts, chosen items, check marks), so a
// change typed and typed back counts as none. When first shown, Tab is made
// to follow the rows of the layout and every drop-down list is made wide
// enough for its longest item.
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

    // "保存" of the question: saves as the editor's own "保存" does. Returns
    // false when nothing was written (a failed check showed its message), and
    // the editor stays open.
    virtual bool saveChanges() = 0;
    // An editor calls this once a save is complete (after its pause): when the
    // save came from the question, the editor closes now.
    void saveFinished();

    void showEvent(QShowEvent* event) override;

private:
    QStringList fieldValues() const;

    Prompter& questions_;
    QStringList saved_;
    QList<QPointer<QWidget>> ignored_;
    bool closeAfterSave_ = false;
    bool shown_ = false;
    int closeResult_ = Rejected;
};

} // namespace veltora::ui
