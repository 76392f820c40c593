#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace veltora::ui {

enum class Icon { Information, Warning, Error, Question };
// SaveDiscardCancel shows 保存 / 不保存 / 取消 and answers Yes / No / Cancel.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, SaveDiscardCancel };
enum class Answer { Ok, Cancel, Yes, No };

// Every message box, file dialog and "open with the default program" of the
// windows goes through this interface, so tests can answer them.
class Prompter {
public:
    virtual ~Prompter() = default;

    // `defaultButton` is the button Enter presses; none given, the first
    // affirmative one (Ok, Yes, 保存).
    virtual Answer message(QWidget* parent, Icon icon, const QString& title, const QString& text,
                           Buttons buttons = Buttons::Ok, std::optional<Answer> defaultButton = std::nullopt) = 0;
    // A message that needs no answer and takes no input: it shows beside
    // `parent` for a moment, and what the user types meanwhile goes on into
    // `parent`.
    virtual void notice(QWidget* parent, Icon icon, const QString& title, const QString& text) = 0;

    // Returns the chosen file, or an empty string when the user cancelled.
    // `filter` uses Qt's form: "ZIP文件(*.zip)".
    virtual QString openFile(QWidget* parent, const QString& title, const QString& filter,
                             const QString& directory = {}) = 0;
    // A photo: like openFile, with a preview of the photo under the cursor,
    // starting in the folder of the last photo chosen.
    virtual QString openPhoto(QWidget* parent, const QString& title, const QString& filter) = 0;
    // Returns the chosen files, or an empty list when the user cancelled.
    virtual QStringList openFiles(QWidget* parent, const QString& title, const QString& filter) = 0;
    // Returns the chosen folder, or an empty string when the user cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& title) = 0;
    // Returns the target file, or an empty string when cancelled. A name
    // without extension gets `defaultSuffix`.
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& filter,
                             const QString& defaultName, const QString& defaultSuffix) = 0;
    // Check boxes for `options` under `text`, ticked where `ticked` says;
    // returns the ticks the user accepted, or nothing when cancelled.
    virtual std::optional<QList<bool>> chooseOptions(QWidget* parent, const QString& title, const QString& text,
                                                     const QStringList& options, const QList<bool>& ticked) = 0;
    // Opens a file (help page, photo, workbook) with the desktop's default
    // program; `notOpened` runs, perhaps later, when no program took it.
    virtual void openWithDefaultProgram(const QString& path, std::function<void()> notOpened) = 0;

    // Opens a file with the desktop's default program; when that fails, says
    // where the file is, so the user can open it another way.
    void showFile(QWidget* parent, const QString& path);

    void information(QWidget* parent, const QString& title, const QString& text)
    {
        message(parent, Icon::Information, title, text);
    }
    void warning(QWidget* parent, const QString& title, const QString& text)
    {
        message(parent, Icon::Warning, title, text);
    }
    void error(QWidget* parent, const QString& title, const QString& text) { message(parent, Icon::Error, title, text); }
    // A Yes/No question; true for Yes.
    bool question(QWidget* parent, const QString& title, const QString& text, Icon icon = Icon::Question)
    {
        return message(parent, icon, title, text, Buttons::YesNo) == Answer::Yes;
    }
};

// Adds `suffix` to `fileName` when it has no extension of its own.
QString withDefaultSuffix(const QString& fileName, const QString& suffix);

} // namespace veltora::ui
