#pragma once

class QComboBox;

namespace veltora::ui {

// Makes the drop-down list of `box` at least as wide as its longest item,
// now and whenever its items change, so no item is cut off.
void fitPopupToItems(QComboBox* box);

} // namespace veltora::ui
