// veltora-screenshots OUTDIR: renders the login window and the main window
// (summary edition, provincial scope, the report menu open) offscreen into
// OUTDIR/login.png and OUTDIR/main-window.png, for the README.
#include "Screenshots.h"
#include "db/Database.h"
#include "shell/Accounts.h"
#include "shell/ProgramFolder.h"
#include "shell/RunContext.h"
#include "shell/Scope.h"
#include "ui/common/QtPrompter.h"
#include "ui/shell/LoginForm.h"
#include "ui/shell/MainForm.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>

#include <iostream>

using namespace veltora;

namespace {

// Paints an open menu (a separate popup window) onto the window's picture.
void paintPopup(QPainter& painter, QWidget& window, QMenu* menu, QPoint at)
{
    menu->popup(window.mapToGlobal(at));
    QApplication::processEvents();
    painter.drawPixmap(at, menu->grab());
}

// The picture of a window under a plain title bar carrying its caption, as a
// desktop would frame it (an offscreen grab has no frame).

} // namespace

int renderShellScreenshots(const QString& outDir)
{
    QApplication::setFont(QFont("WenQuanYi Micro Hei", 10));

    QTemporaryDir folder;
    shell::RunContext run;
    run.appDir = folder.path().toStdString();
    shell::initialiseAppDir(run.appDir, shell::deliveredDir());
    run.settings.version = 1;
    db::Database db(run.databaseFile());
    shell::saveAccount(db, "admin", "screenshot");
    shell::saveScope(db, shell::parseScope(db, "province:130000"));
    ui::QtPrompter prompter;

    ui::TDLForm login(run, db, prompter);
    login.show();
    QApplication::processEvents();
    if (!framed(login.grab(), login.windowTitle()).save(outDir + "/login.png"))
        return 1;

    run.scope = shell::loadScope(db);
    ui::TMainForm window(run, db, prompter);
    window.resize(1200, 660);
    window.show();
    QApplication::processEvents();
    QPixmap picture = window.grab();
    {
        QPainter painter(&picture);
        auto* reports = window.findChild<QMenu*>("N18");
        const QRect item = window.menuBar()->actionGeometry(reports->menuAction());
        const QPoint menuAt = window.menuBar()->mapTo(&window, item.bottomLeft());
        paintPopup(painter, window, reports, menuAt);
        auto* basic = window.findChild<QMenu*>("N19");
        const QRect basicItem = reports->actionGeometry(basic->menuAction());
        paintPopup(painter, window, basic, menuAt + QPoint(reports->width() - 4, basicItem.top()));
    }
    return framed(picture, window.windowTitle()).save(outDir + "/main-window.png") ? 0 : 1;
}
