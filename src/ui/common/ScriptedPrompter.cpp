/*
 * Answers every Prompter call from the public queues without showing anything, and records each
 * call for tests to inspect. Messages and notices go into messages; file, photo, folder and save
 * calls go into fileDialogs; option choices go into optionDialogs; opened paths go into opened.
 * Each queue is consumed in call order, one entry per call that asks. files is shared by openFile,
 * openPhoto, chooseFolder and saveFile.
 */
#include "ui/common/ScriptedPrompter.h"

namespace veltora::ui {

Answer ScriptedPrompter::message(QWidget*, Icon icon, const QString& title, const QString& text, Buttons buttons,
                                 std::optional<Answer> defaultButton)
{
    messages.append({icon, title, text, buttons, defaultButton});
    // A plain Ok message needs no answer and takes nothing from the queue.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    if (!answers.isEmpty())
        return answers.dequeue();
    // With an empty queue, OkCancel gives Cancel, and YesNo, YesNoCancel and SaveDiscardCancel all
    // give No.
    return buttons == Buttons::OkCancel ? Answer::Cancel : Answer::No;
}

void ScriptedPrompter::notice(QWidget*, Icon icon, const QString& title, const QString& text)
{
    messages.append({icon, title, text, Buttons::Ok, std::nullopt, true});
}

QString ScriptedPrompter::openFile(QWidget*, const QString& title, const QString& filter, const QString& directory)
{
    fileDialogs.append({false, title, filter, {}, directory});
    return files.isEmpty() ? QString() : files.dequeue();
}

// Recorded and answered exactly as an openFile with no directory.
QString ScriptedPrompter::openPhoto(QWidget* parent, const QString& title, const QString& filter)
{
    return openFile(parent, title, filter);
}

QStringList ScriptedPrompter::openFiles(QWidget*, const QString& title, const QString& filter)
{
    fileDialogs.append({false, title, filter, {}, {}});
    return fileLists.isEmpty() ? QStringList() : fileLists.dequeue();
}

QString ScriptedPrompter::chooseFolder(QWidget*, const QString& title)
{
    fileDialogs.append({false, title, {}, {}, {}});
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedPrompter::saveFile(QWidget*, const QString& title, const QString& filter, const QString& defaultName,
                                   const QString& defaultSuffix)
{
    fileDialogs.append({true, title, filter, defaultName, {}});
    // Applies the same suffix rule as the real dialog, so a queued "out" with suffix "csv" returns
    // "out.csv".
    return files.isEmpty() ? QString() : withDefaultSuffix(files.dequeue(), defaultSuffix);
}

std::optional<QList<bool>> ScriptedPrompter::chooseOptions(QWidget*, const QString& title, const QString& text,
                                                           const QStringList& options, const QList<bool>& ticked)
{
    optionDialogs.append({title, text, options, ticked});
    // An empty queue returns ticked exactly as given, even when it has fewer entries than options.
    return choices.isEmpty() ? std::optional(ticked) : choices.dequeue();
}

void ScriptedPrompter::openWithDefaultProgram(const QString& path, std::function<void()> notOpened)
{
    opened.append(path);
    // When openingFails is set, notOpened runs at once, inside this call.
    if (openingFails)
        notOpened();
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const auto& m : messages)
        out.append(m.text);
    return out;
}

} // namespace veltora::ui
