#include "ui/records/FreshWait.h"

#include <QTimer>
#include <QWidget>

namespace veltora::ui {

void pauseAfterSave(QWidget* window, int milliseconds, const std::function<void()>& then)
{
    if (milliseconds <= 0) {
        then();
        return;
    }
    window->setEnabled(false);
    QTimer::singleShot(milliseconds, window, [window, then] {
        window->setEnabled(true);
        then();
    });
}

} // namespace veltora::ui
