#include "ui/common/QtPrompter.h"
#include "ui/common/PhotoFileDialog.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace veltora::ui {

QString withDefaultSuffix(const QString& fileName, const QString& suffix)
{
    if (fileName.isEmpty() || suffix.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + (suffix.startsWith('.') ? suffix : "." + suffix);
}

Answer QtPrompter::message(QWidget* parent, Icon icon, const QString& title, const QString& text, Buttons buttons)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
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
    case Buttons::SaveDiscardCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("保存"));
        box.button(QMessageBox::No)->setText(QStringLiteral("不保存"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

QString QtPrompter::openFile(QWidget* parent, const QString& title, const QString& filter, const QString& directory)
{
    const QString file =
        QFileDialog::getOpenFileName(parent, title, directory.isEmpty() ? recent_.folderFor(filter) : directory, filter);
    recent_.rememberFile(filter, file);
    return file;
}

QString QtPrompter::openPhoto(QWidget* parent, const QString& title, const QString& filter, const QString& directory)
{
    return askForPhotoWithPreview(parent, title, filter, directory);
}

QStringList QtPrompter::openFiles(QWidget* parent, const QString& title, const QString& filter)
{
    const QStringList files = QFileDialog::getOpenFileNames(parent, title, recent_.folderFor(filter), filter);
    if (!files.isEmpty())
        recent_.rememberFile(filter, files.first());
    return files;
}

QString QtPrompter::chooseFolder(QWidget* parent, const QString& title)
{
    const QString folder = QFileDialog::getExistingDirectory(parent, title, recent_.folderFor(title));
    recent_.rememberFolder(title, folder);
    return folder;
}

QString QtPrompter::saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& defaultName,
                             const QString& defaultSuffix)
{
    QFileDialog dialog(parent, title, {}, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix.startsWith('.') ? defaultSuffix.mid(1) : defaultSuffix);
    dialog.selectFile(recent_.proposedPath(filter, defaultName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    recent_.rememberFile(filter, dialog.selectedFiles().first());
    return withDefaultSuffix(dialog.selectedFiles().first(), defaultSuffix);
}

std::optional<QList<bool>> QtPrompter::chooseOptions(QWidget* parent, const QString& title, const QString& text,
                                                     const QStringList& options, const QList<bool>& ticked)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(text, &dialog));
    QList<QCheckBox*> boxes;
    for (qsizetype i = 0; i < options.size(); ++i) {
        auto* box = new QCheckBox(options[i], &dialog);
        box->setChecked(i < ticked.size() && ticked[i]);
        layout->addWidget(box);
        boxes.append(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QList<bool> chosen;
    for (const auto* box : boxes)
        chosen.append(box->isChecked());
    return chosen;
}

bool QtPrompter::openWithDefaultProgram(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace veltora::ui
