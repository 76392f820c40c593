#pragma once
#include <functional>

class QWidget;

namespace veltora::ui {

// The pause after a record is saved (freshTime): `window` takes no input but
// keeps repainting, then `then` runs (not at all when the window is gone by
// then). 0 or less runs `then` at once.
void pauseAfterSave(QWidget* window, int milliseconds, const std::function<void()>& then);

} // namespace veltora::ui
