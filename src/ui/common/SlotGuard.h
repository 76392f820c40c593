#pragma once
#include <exception>
#include <functional>

class QWidget;

namespace veltora::ui {

class Prompter;

// Shows a failure caught in a window (or handed back from a worker), as
// veltora::failureOf makes it, through the Prompter: with its own message, titled "提示" when
// the user can act on it (refused input, conflict, busy) and "错误" otherwise;
// an internal error of any other exception with its text on a second line.
// The technical detail goes to the log.
void reportFailure(Prompter& prompter, QWidget* parent, const std::exception_ptr& failure);

// Runs `work` — a window slot's call into the core — so that no exception
// leaves it: a failure is shown through reportFailure and the window stays
// as it was. Returns whether `work` completed.
bool runGuarded(Prompter& prompter, QWidget* parent, const std::function<void()>& work);

// A window's member slot wrapped in runGuarded, for connect():
//   connect(button, &QPushButton::clicked, this, guarded(prompter_, this, &Form::save));
template <class Window, class... Args>
auto guarded(Prompter& prompter, Window* window, void (Window::*slot)(Args...))
{
    return [&prompter, window, slot](Args... args) {
        runGuarded(prompter, window, [&] { (window->*slot)(args...); });
    };
}

} // namespace veltora::ui
