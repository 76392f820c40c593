#pragma once
// Shared set-up of the shell window tests: a fresh program folder, its run
// context and database, a scripted prompter, and ways to type and choose.
#include "db/Database.h"
#include "shell/Accounts.h"
#include "shell/RunContext.h"
#include "shell/Scope.h"
#include "support/TestFolder.h"
#include "ui/common/ScriptedPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>

namespace veltora::test {

struct ShellFixture {
    TestFolder folder;
    shell::RunContext run;
    ui::ScriptedPrompter prompter;

    explicit ShellFixture(int version = 1)
    {
        run.appDir = folder.dir();
        run.settings.version = version;
    }
    db::Database& db() { return folder.db(); }
};

inline QString qs(const std::string& s) { return QString::fromStdString(s); }

template <typename T> T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(name);
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Replaces the text of an edit as the user would: select all, then type
// (ASCII through key presses, anything else through an input-method commit).
inline void typeInto(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        QTest::keyClicks(edit, text);
    } else {
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(edit, &e);
    }
}

// Moves a drop-down list to the item `text` with the arrow keys, as a user
// choosing it would (each step is a user change).
inline bool choose(QComboBox* box, const QString& text)
{
    const int target = box->findText(text);
    if (target < 0 || !box->isEnabled())
        return false;
    for (int step = 0; step < 1000 && box->currentIndex() != target; ++step)
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    return box->currentIndex() == target;
}

// Shows a window and makes it the active one, so focus moves can be checked.
inline bool showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

inline std::vector<std::string> userinfoRow(db::Database& db)
{
    auto stmt = db.prepare("SELECT f2, hzjb, hzxzqh, sheng, shi, xian FROM userinfo ORDER BY ID LIMIT 1");
    if (!stmt.step())
        return {};
    return {stmt.text(0), stmt.text(1), stmt.text(2), stmt.text(3), stmt.text(4), stmt.text(5)};
}

} // namespace veltora::test
