// veltora: the desktop program.
#include "db/Database.h"
#include "shell/ProgramFolder.h"
#include "shell/RunContext.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Veltora");
    using namespace veltora;
    shell::RunContext run;
    try {
        std::optional<std::filesystem::path> dir;
        const QStringList args = QApplication::arguments();
        if (int i = args.indexOf("--dir"); i >= 0 && i + 1 < args.size())
            dir = args[i + 1].toStdString();
        run.appDir = shell::resolveAppDir(dir);
        shell::initialiseAppDir(run.appDir, shell::deliveredDir());
        run.settings = shell::Settings::load(run.appDir / "conf.ini");
        db::Database database(run.databaseFile());
        QMainWindow window;
        window.setWindowTitle("Veltora");
        window.resize(1024, 700);
        window.show();
        return app.exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QString::fromUtf8("错误"), QString::fromUtf8(e.what()));
        return 1;
    }
}
