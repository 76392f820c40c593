#pragma once
#include "ui/common/Prompter.h"

#include <QList>
#include <QQueue>

namespace veltora::ui {

// A Prompter for tests: records every message and dialog, answers questions
// and file dialogs from queues (a folder is taken from `files`, several files
// from `fileLists`). An empty queue answers No / Cancel / "", but keeps the
// ticks a choice of options proposes (as its 确定 would); a choice is
// cancelled by queueing std::nullopt.
class ScriptedPrompter : public Prompter {
public:
    struct Message {
        Icon icon;
        QString title;
        QString text;
        Buttons buttons;
        std::optional<Answer> defaultButton;
        bool notice = false; // shown without waiting for an answer
    };
    struct FileDialog {
        bool save;
        QString title;
        QString filter;
        QString defaultName;
        QString directory;
    };

    struct OptionsDialog {
        QString title;
        QString text;
        QStringList options;
        QList<bool> ticked;
    };

    QQueue<Answer> answers;
    QQueue<std::optional<QList<bool>>> choices;
    QList<OptionsDialog> optionDialogs;
    QQueue<QString> files;
    QQueue<QStringList> fileLists;
    QList<Message> messages;
    QList<FileDialog> fileDialogs;
    QStringList opened;
    bool openingFails = false; // openWithDefaultProgram answers false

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

    // Text of the last message shown, "" when none.
    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
    QStringList texts() const;
};

} // namespace veltora::ui
