#pragma once

namespace veltora::ui {

// The pause after a record is saved (freshTime), with the window kept
// responsive; 0 or less returns at once.
void waitAfterSave(int milliseconds);

} // namespace veltora::ui
