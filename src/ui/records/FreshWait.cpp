#include "ui/records/FreshWait.h"

#include <QEventLoop>
#include <QTimer>

namespace veltora::ui {

void waitAfterSave(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace veltora::ui
