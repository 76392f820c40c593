#pragma once

class QAbstractItemView;

namespace veltora::ui {

// Makes a wheel turn over the focused grid move its current row by one (away
// from the user: up, towards: down) instead of scrolling the view.
void stepRowsWithWheel(QAbstractItemView* grid);

} // namespace veltora::ui
