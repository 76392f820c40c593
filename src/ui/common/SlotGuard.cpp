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
    try {
        std::rethrow_exception(failure);
    } catch (const Failure& f) {
        qWarning().noquote() << QString::fromUtf8(f.what()) << QString::fromStdString(f.detail());
        if (userCanAct(f.kind()))
            prompter.warning(parent, QStringLiteral("提示"), QString::fromUtf8(f.what()));
        else
            prompter.error(parent, QStringLiteral("错误"), QString::fromUtf8(f.what()));
    } catch (const std::exception& e) {
        qWarning().noquote() << e.what();
        prompter.error(parent, QStringLiteral("错误"),
                       QString::fromUtf8(generalMessage(FailureKind::Internal)) + '\n' + QString::fromUtf8(e.what()));
    } catch (...) {
        qWarning() << "unknown exception";
        prompter.error(parent, QStringLiteral("错误"), QString::fromUtf8(generalMessage(FailureKind::Internal)));
    }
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
