#include "ui/common/SlotGuard.h"
#include "base/Failure.h"
#include "ui/common/Prompter.h"

#include <QDebug>

namespace veltora::ui {

namespace {

// Failures the user can resolve (other input, try again later) are hints; the rest are errors.
bool userCanAct(FailureKind kind)
{
    return kind == FailureKind::Refused || kind == FailureKind::Conflict || kind == FailureKind::Busy;
}

} // namespace

void reportFailure(Prompter& prompter, QWidget* parent, const std::exception_ptr& failure)
{
    const Failure f = failureOf(failure);
    qWarning().noquote() << QString::fromUtf8(f.what()) << QString::fromStdString(f.detail());
    QString message = QString::fromUtf8(f.what());
    // An internal failure that has only the general message to say (an
    // exception of the standard library, a fault of the program) shows its
    // technical reason on a second line.
    if (f.kind() == FailureKind::Internal && message == QString::fromUtf8(generalMessage(FailureKind::Internal)) &&
        !f.detail().empty())
        message += '\n' + QString::fromStdString(f.detail());
    if (userCanAct(f.kind()))
        prompter.warning(parent, QStringLiteral("提示"), message);
    else
        prompter.error(parent, QStringLiteral("错误"), message);
}

bool runGuarded(Prompter& prompter, QWidget* parent, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (...) {
        reportFailure(prompter, parent, std::current_exception());
        return false;
    }
}

} // namespace veltora::ui
