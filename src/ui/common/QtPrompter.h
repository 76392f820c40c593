#pragma once
#include "ui/common/Prompter.h"
#include "ui/common/RecentFolders.h"

namespace veltora::ui {

// The program's Prompter: Qt message boxes, file dialogs and the desktop's opener.
// File dialogs open in the folder last chosen for their kind of file. After
// every dialog the window that was active before it is active again, with
// its focus where it was (Qt would hand the activation to the dialog's parent,
// which need not be the window that asked).
class QtPrompter : public Prompter {
public:
    // The folders are kept in the user's settings of the program, or in
    // `recentFoldersFile`.
    QtPrompter() = default;
    explicit QtPrompter(const QString& recentFoldersFile) : recent_(recentFoldersFile) {}

    Answer message(QWidget* parent, Icon icon, const QString& title, const QString& text,
                   Buttons buttons = Buttons::Ok, std::optional<Answer> defaultButton = std::nullopt) override;
    void notice(QWidget* parent, Icon icon, const QString& title, const QString& text) override;
    QString openFile(QWidget* parent, const QString& title, const QString& filter,
                     const QString& directory = {}) override;
    QString openPhoto(QWidget* parent, const QString& title, const QString& filter) override;
    QStringList openFiles(QWidget* parent, const QString& title, const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& title) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& defaultName,
                     const QString& defaultSuffix) override;
    std::optional<QList<bool>> chooseOptions(QWidget* parent, const QString& title, const QString& text,
                                             const QStringList& options, const QList<bool>& ticked) override;
    void openWithDefaultProgram(const QString& path, std::function<void()> notOpened) override;

private:
    RecentFolders recent_;
};

} // namespace veltora::ui
