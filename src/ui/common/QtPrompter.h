#pragma once
#include "ui/common/Prompter.h"
#include "ui/common/RecentFolders.h"

namespace veltora::ui {

// The program's Prompter: Qt message boxes, file dialogs and QDesktopServices.
// File dialogs open in the folder last chosen for their kind of file.
class QtPrompter : public Prompter {
public:
    Answer message(QWidget* parent, Icon icon, const QString& title, const QString& text,
                   Buttons buttons = Buttons::Ok) override;
    QString openFile(QWidget* parent, const QString& title, const QString& filter,
                     const QString& directory = {}) override;
    QString openPhoto(QWidget* parent, const QString& title, const QString& filter, const QString& directory) override;
    QStringList openFiles(QWidget* parent, const QString& title, const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& title) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& defaultName,
                     const QString& defaultSuffix) override;
    std::optional<QList<bool>> chooseOptions(QWidget* parent, const QString& title, const QString& text,
                                             const QStringList& options, const QList<bool>& ticked) override;
    bool openWithDefaultProgram(const QString& path) override;

private:
    RecentFolders recent_;
};

} // namespace veltora::ui
