/*
 * Shows Qt dialogs for the Prompter calls and turns the user's reply into the program's own types.
 * Every call except notice and openWithDefaultProgram first takes an ActiveWindowReturn, so the
 * previously active window is raised and refocused when the call returns. Each of those calls also
 * parents its dialog through owner(), which prefers an active child window of the given parent.
 * File dialogs start in the folder that recent_ holds for their filter, or for their title when
 * choosing a folder, and afterwards store the chosen folder back there. notice is the one
 * non-modal call: it returns at once, and its box closes itself after a fixed delay.
 */
#include "ui/common/QtPrompter.h"
#include "ui/common/DesktopOpener.h"
#include "ui/common/PhotoFileDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

// For the life of a dialog: the window active before it, active again after
// it with its focus where it was.
class ActiveWindowReturn {
public:
    // Captured on construction, before the dialog exists, so activeWindow is still the asking
    // window. The QPointer members become null if that window or widget is deleted while the
    // dialog runs.
    ActiveWindowReturn() : window_(QApplication::activeWindow()), focus_(window_ ? window_->focusWidget() : nullptr) {}
    ~ActiveWindowReturn()
    {
        // Nothing is restored when the window was closed or hidden meanwhile, so a hidden window
        // is never brought back.
        if (!window_ || !window_->isVisible())
            return;
        window_->raise();
        window_->activateWindow();
        // Focus goes back only to a widget that still exists and is visible; otherwise the window
        // keeps whatever focus activation gives it.
        if (focus_ && focus_->isVisible())
            focus_->setFocus(Qt::ActiveWindowFocusReason);
    }
    ActiveWindowReturn(const ActiveWindowReturn&) = delete;
    ActiveWindowReturn& operator=(const ActiveWindowReturn&) = delete;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

// A dialog asked for over a window belongs to the window the user works in
// when that one was opened from it (an editor above its list), so the dialog
// shows over it and hands the activation back to it.
QWidget* owner(QWidget* parent)
{
    QWidget* active = QApplication::activeWindow();
    if (!parent || !active)
        return parent;
    // Walks up the active window's parents. If any of them lies in the parent's window, the active
    // window descends from it (an editor opened over its list) and owns the dialog instead. An
    // unrelated active window, or the parent's window itself, leaves parent as owner.
    for (QWidget* w = active->parentWidget(); w; w = w->parentWidget())
        if (w->window() == parent->window())
            return active;
    return parent;
}

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    }
    // Reached only for a value outside the listed enumerators.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton boxButton(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// How long a notice stays.
constexpr int kNoticeMilliseconds = 2500;

} // namespace

QString withDefaultSuffix(const QString& fileName, const QString& suffix)
{
    // Left unchanged when it is empty (a cancelled dialog), when no suffix is given, or when the
    // name already has any extension. Otherwise "C:/out/report" with either "xlsx" or ".xlsx"
    // gives "C:/out/report.xlsx".
    if (fileName.isEmpty() || suffix.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + (suffix.startsWith('.') ? suffix : "." + suffix);
}

Answer QtPrompter::message(QWidget* parent, Icon icon, const QString& title, const QString& text, Buttons buttons,
                           std::optional<Answer> defaultButton)
{
    // Declared before the box, so its destructor runs after the box is destroyed and restores
    // activation last.
    const ActiveWindowReturn activeWindow;
    QMessageBox box(owner(parent));
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(boxIcon(icon));
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    // Reuses Yes/No/Cancel with new captions, so Yes means save and No means discard. Save is the
    // default unless defaultButton overrides it.
    case Buttons::SaveDiscardCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("保存"));
        box.button(QMessageBox::No)->setText(QStringLiteral("不保存"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    // Applied after the switch, so a caller's choice wins over the SaveDiscardCancel default.
    if (defaultButton)
        box.setDefaultButton(boxButton(*defaultButton));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    // Any result other than Yes, No or Ok lands here. A Yes/No question reads it as No; every
    // other button set reads it as Cancel.
    default:
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

void QtPrompter::notice(QWidget* parent, Icon icon, const QString& title, const QString& text)
{
    // Owned by parent directly rather than through owner(), and deleted by WA_DeleteOnClose once
    // closed.
    auto* box = new QMessageBox(boxIcon(icon), title, text, QMessageBox::Ok, parent);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Shown without taking activation, and its Ok button takes no focus, so the user's typing
    // stays in the window they work in.
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->button(QMessageBox::Ok)->setFocusPolicy(Qt::NoFocus);
    // The box is the timer's context: if the user closes it first, it is deleted and the timed
    // close is dropped.
    QTimer::singleShot(kNoticeMilliseconds, box, &QWidget::close);
    box->show();
}

QString QtPrompter::openFile(QWidget* parent, const QString& title, const QString& filter, const QString& directory)
{
    const ActiveWindowReturn activeWindow;
    const QString file =
        QFileDialog::getOpenFileName(owner(parent), title, directory.isEmpty() ? recent_.folderFor(filter) : directory, filter);
    // A cancelled dialog returns "", which rememberFile ignores.
    recent_.rememberFile(filter, file);
    return file;
}

QString QtPrompter::openPhoto(QWidget* parent, const QString& title, const QString& filter)
{
    const ActiveWindowReturn activeWindow;
    const QString file = askForPhotoWithPreview(owner(parent), title, filter, recent_.folderFor(filter));
    recent_.rememberFile(filter, file);
    return file;
}

QStringList QtPrompter::openFiles(QWidget* parent, const QString& title, const QString& filter)
{
    const ActiveWindowReturn activeWindow;
    const QStringList files = QFileDialog::getOpenFileNames(owner(parent), title, recent_.folderFor(filter), filter);
    // Only the first file's folder is remembered.
    if (!files.isEmpty())
        recent_.rememberFile(filter, files.first());
    return files;
}

QString QtPrompter::chooseFolder(QWidget* parent, const QString& title)
{
    const ActiveWindowReturn activeWindow;
    // Folders have no filter, so the dialog title is the key under which their last folder is
    // kept.
    const QString folder = QFileDialog::getExistingDirectory(owner(parent), title, recent_.folderFor(title));
    recent_.rememberFolder(title, folder);
    return folder;
}

QString QtPrompter::saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& defaultName,
                             const QString& defaultSuffix)
{
    const ActiveWindowReturn activeWindow;
    QFileDialog dialog(owner(parent), title, {}, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // QFileDialog takes the suffix without its dot, so ".xlsx" is passed as "xlsx".
    dialog.setDefaultSuffix(defaultSuffix.startsWith('.') ? defaultSuffix.mid(1) : defaultSuffix);
    // A bare default name is placed in the remembered folder; a name with its own folder is used
    // as it stands.
    dialog.selectFile(recent_.proposedPath(filter, defaultName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The folder is remembered from the name as chosen; adding a suffix afterwards does not change
    // the folder.
    recent_.rememberFile(filter, dialog.selectedFiles().first());
    // Adds the suffix when the chosen name still has none.
    return withDefaultSuffix(dialog.selectedFiles().first(), defaultSuffix);
}

std::optional<QList<bool>> QtPrompter::chooseOptions(QWidget* parent, const QString& title, const QString& text,
                                                     const QStringList& options, const QList<bool>& ticked)
{
    const ActiveWindowReturn activeWindow;
    QDialog dialog(owner(parent));
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(text, &dialog));
    QList<QCheckBox*> boxes;
    // ticked may be shorter than options; the options it does not cover start unticked.
    for (qsizetype i = 0; i < options.size(); ++i) {
        auto* box = new QCheckBox(options[i], &dialog);
        box->setChecked(i < ticked.size() && ticked[i]);
        layout->addWidget(box);
        boxes.append(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // Ok and Cancel end exec() through accept and reject; closing the window also rejects.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QList<bool> chosen;
    // Read while the dialog still exists, since its checkboxes go with it. The results follow the
    // order of options.
    for (const auto* box : boxes)
        chosen.append(box->isChecked());
    return chosen;
}

void QtPrompter::openWithDefaultProgram(const QString& path, std::function<void()> notOpened)
{
    // Hands the path and notOpened on to openWithDesktop unchanged.
    openWithDesktop(path, std::move(notOpened));
}

} // namespace veltora::ui
