// veltora: the desktop program. Start-up: the program folder, conf.ini, the
// database, the login window, then the main window until it is closed.
#include "db/Database.h"
#include "db/Schema.h"
#include "shell/ProgramFolder.h"
#include "shell/RunContext.h"
#include "shell/WorkingDatabase.h"
#include "ui/common/QtPrompter.h"
#include "ui/common/QtTranslations.h"
#include "ui/shell/LoginForm.h"
#include "ui/shell/MainForm.h"
#include "ui/shell/WindowRoutes.h"
#include "ui/shell/StartupMessages.h"

#include <QApplication>

namespace {

using namespace veltora;

std::optional<std::filesystem::path> dirArgument()
{
    const QStringList args = QApplication::arguments();
    // The value is the argument after "--dir". A trailing "--dir" with nothing after it counts as
    // no argument.
    if (int i = args.indexOf("--dir"); i >= 0 && i + 1 < args.size())
        return std::filesystem::path(args[i + 1].toStdString());
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Veltora");
    QApplication::setApplicationName("Veltora");
    ui::installQtTranslations();
    ui::QtPrompter prompter;
    shell::RunContext run;
    try {
        run.appDir = shell::resolveAppDir(dirArgument());
        // The program folder is resolved and filled from the delivered files before conf.ini is
        // loaded from it, so the settings come from that folder.
        shell::initialiseAppDir(run.appDir, shell::deliveredDir());
        run.settings = shell::Settings::load(run.appDir / "conf.ini");
        ui::reportInvalidSettings(prompter, run.settings);
        db::Database database = shell::openWorkingDatabase(run.appDir);
        db::addMissingIndexes(database);

        ui::TDLForm login(run, database, prompter);
        // Cancelling the login ends the program with status 0, and the main window is never built.
        if (login.exec() != QDialog::Accepted)
            return 0;
        ui::TMainForm mainForm(run, database, prompter);
        ui::connectWindowRoutes(mainForm, run, database, prompter);
        mainForm.showMaximized();
        return app.exec();
    } catch (const std::exception& e) {
        prompter.error(nullptr, QStringLiteral("错误"), QString::fromUtf8(e.what()));
        return 1;
    }
}
