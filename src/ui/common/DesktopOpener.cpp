/*
 * Opens a file with the desktop's default program and reports failure through the `notOpened`
 * callback. On Unix other than macOS it runs xdg-open as an unparented-from-windows child process
 * and reads its start and exit outcome; otherwise it relies on the return value of
 * QDesktopServices::openUrl.
 */
#include "ui/common/DesktopOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace veltora::ui {

void openWithDesktop(const QString& path, std::function<void()> notOpened)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        // xdg-open hands the file on and ends at once on a desktop; where it
        // runs the program itself it ends when that program closes.
        auto* process = new QProcess(QCoreApplication::instance());
        // The process belongs to the application object rather than to a window, so it outlives
        // this call; one of the handlers below frees it with deleteLater.
        process->setProgram(opener);
        process->setArguments({path});
        // Discarding both channels keeps whatever xdg-open prints from being buffered in this
        // process.
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        // Only FailedToStart is handled here; a crash is followed by finished, which frees the
        // process and reports it, so handling it here too would run notOpened twice.
        QObject::connect(process, &QProcess::errorOccurred, process, [process, notOpened](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            process->deleteLater();
            notOpened();
        });
        QObject::connect(process, &QProcess::finished, process,
                         [process, notOpened](int exitCode, QProcess::ExitStatus status) {
                             process->deleteLater();
                             // A crash or any non-zero exit code means no program took the file.
                             if (status != QProcess::NormalExit || exitCode != 0)
                                 notOpened();
                         });
        process->start();
        return;
    }
#endif
    // Reached when xdg-open is not found, or on other systems.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        notOpened();
}

} // namespace veltora::ui
