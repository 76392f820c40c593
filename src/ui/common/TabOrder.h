#pragma once

class QWidget;

namespace veltora::ui {

// Sets the Tab order of a window from its layouts: the cells of a grid row by
// row, left to right, boxes in their order, into group boxes, row widgets and
// scroll areas (which stop being Tab stops themselves). So Tab follows what
// the eye reads, whatever order the controls were made in.
void setTabOrderByLayout(QWidget* window);

} // namespace veltora::ui
