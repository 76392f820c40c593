#pragma once
#include <QString>

namespace veltora::ui {

// One column of a record grid: caption and width; a width of 0 hides it.
struct GridColumn {
    QString caption;
    int width;
};

} // namespace veltora::ui
