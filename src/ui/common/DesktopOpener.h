#pragma once
#include <QString>

#include <functional>

namespace veltora::ui {

// Opens a file with the desktop's default program; `notOpened` runs when no
// program took it. On freedesktop systems Qt only starts xdg-open and reports
// success whatever xdg-open then finds, so xdg-open is run here and its exit
// status watched without waiting for it: not found, failing to start or
// exiting with an error is a failure, answered when it happens. Without
// xdg-open, and on other systems, Qt's own launcher answers at once.
void openWithDesktop(const QString& path, std::function<void()> notOpened);

} // namespace veltora::ui
