#include "ui/records/FreshWait.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <vector>

namespace veltora::ui {

namespace {

// Holds the input of one window during the pause.
class KeptKeys : public QObject {
public:
    explicit KeptKeys(QWidget* window) : QObject(window), window_(window), focus_(window->focusWidget())
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* target, QEvent* event) override
    {
        // Mouse presses reach the window's handle first, which would move the focus.
        auto* widget = qobject_cast<QWidget*>(target);
        if (widget ? widget->window() != window_ : target != window_->windowHandle())
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Taken as a plain key, so no shortcut (a second save) runs now.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
            kept_.emplace_back(event->clone());
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }

    // Gives the window its input back with the focus where it was, runs
    // `then`, and sends the kept keys to the field focused after it; shortcut
    // keys are dropped.
    void end(const std::function<void()>& then)
    {
        qApp->removeEventFilter(this);
        if (focus_)
            focus_->setFocus(Qt::OtherFocusReason);
        then();
        for (const auto& event : kept_) {
            QWidget* target = window_->focusWidget();
            if (!target || !window_->isVisible())
                return;
            if (auto* key = dynamic_cast<QKeyEvent*>(event.get());
                key && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                continue;
            QCoreApplication::sendEvent(target, event.get());
        }
    }

private:
    QWidget* window_;
    QPointer<QWidget> focus_;
    std::vector<std::unique_ptr<QEvent>> kept_;
};

} // namespace

void pauseAfterSave(QWidget* window, int milliseconds, const std::function<void()>& then)
{
    if (milliseconds <= 0) {
        then();
        return;
    }
    auto* keys = new KeptKeys(window);
    QTimer::singleShot(milliseconds, keys, [keys, then] {
        keys->end(then);
        keys->deleteLater();
    });
}

} // namespace veltora::ui
