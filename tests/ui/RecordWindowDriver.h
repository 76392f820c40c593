/*
 * Drives record windows in Qt tests. A fixture gives a fresh program folder, a run context
 * pointing at it and a scripted prompter. Free functions find named child controls and act on them
 * as a user would.
 */
#pragma once
#include "shell/RunContext.h"
#include "support/TestFolder.h"
#include "ui/common/ScriptedPrompter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace veltora::test {

// A program folder, a run context and a scripted prompter for the record windows.
struct RecordWindowFixture {
    TestFolder folder;
    shell::RunContext context;
    ui::ScriptedPrompter prompter;

    RecordWindowFixture()
    {
        // folder is declared before context, so it exists when its dir is copied here.
        context.appDir = folder.dir();
        context.settings.freshTime = 0;
        context.settings.freshTime2 = 0;
    }
    db::Database& db() { return folder.db(); }

    std::string text(const std::string& sql)
    {
        auto s = db().prepare(sql);
        // Reads only the first column of the first row; "<no row>" lets a test compare an empty
        // result as text.
        return s.step() ? s.text(0) : "<no row>";
    }
};

template <typename T> T* child(QWidget* window, const char* name)
{
    auto* w = window->findChild<T*>(name);
    // qFatal ends the run naming the missing control, rather than returning null.
    if (!w)
        qFatal("no control %s", name);
    return w;
}

inline void setText(QWidget* window, const char* name, const QString& text)
{
    auto* edit = child<QLineEdit>(window, name);
    edit->setText(text);
    // QLineEdit::setText does not emit editingFinished, so it is emitted here to run what the
    // window does when typing ends.
    emit edit->editingFinished();
}

inline void choose(QWidget* window, const char* name, const QString& item)
{
    auto* box = child<QComboBox>(window, name);
    const int i = box->findText(item);
    if (i < 0)
        qFatal("no item %s in %s", qPrintable(item), name);
    // findText matches exactly, and choose() needs the item to be in the list at the moment it is
    // called.
    box->setCurrentIndex(i);
}

inline void click(QWidget* window, const char* name) { child<QPushButton>(window, name)->click(); }

// Chooses 河南省 / 郑州市 / 金水区 in the region picker.
inline void chooseRegion(QWidget* window)
{
    choose(window, "ComboBox01", "河南省");
    choose(window, "ComboBox02", "郑州市");
    choose(window, "ComboBox03", "金水区");
}

} // namespace veltora::test
