#pragma once

class QComboBox;

namespace veltora::ui {

// Makes the drop-down list of `box` at least as wide as its longest item,
// now and whenever its items change, so no item is cut off.
void fitPopupToItems(QComboBox* box);

// While nothing is chosen in `box`, the first Down in its open list goes to
// the first item, whichever row the mouse pointer lit when the list opened
// (closed, the box already does so).
void downFromNothingChoosesFirst(QComboBox* box);

} // namespace veltora::ui
