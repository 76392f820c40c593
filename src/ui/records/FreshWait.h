#pragma once
#include <functional>

class QWidget;

namespace veltora::ui {

// The pause after a record is saved (freshTime): `window` keeps repainting
// but takes no click and runs no shortcut; the keys typed into it meanwhile
// (input-method text included) are kept. Then `then` runs (not at all when the
// window is gone by then), and the kept keys go to the field that has the
// focus after it, so what the user typed ahead lands in the next field or
// record. 0 or less runs `then` at once.
void pauseAfterSave(QWidget* window, int milliseconds, const std::function<void()>& then);

} // namespace veltora::ui
