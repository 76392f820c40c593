#pragma once
#include <QString>

namespace veltora::ui {

// Opens a file with the desktop's default program; false when no program
// took it. On freedesktop systems Qt only starts xdg-open and reports success
// whatever xdg-open then finds, so xdg-open is run here and its exit status
// awaited: not found, failing to start or exiting with an error is a failure;
// still running after a short wait means the program it started in its
// place is showing the file. Without xdg-open, and on other systems, Qt's
// own launcher answers.
bool openWithDesktop(const QString& path);

} // namespace veltora::ui
