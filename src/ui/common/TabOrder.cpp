/*
 * Orders a window's Tab stops by walking its layouts depth-first and chaining each stop to the
 * next with setTabOrder. Grid layouts are read row by row, then column by column; other layouts
 * keep their item order. Scroll areas are entered but lose their own focus, and a widget with a
 * layout contributes its contents instead of itself.
 */
#include "ui/common/TabOrder.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <tuple>
#include <vector>

namespace veltora::ui {

namespace {

// Declared ahead because the three overloads call each other.
void collect(QWidget* widget, std::vector<QWidget*>& out);

void collect(QLayoutItem* item, std::vector<QWidget*>& out);

void collect(QLayout* layout, std::vector<QWidget*>& out)
{
    std::vector<std::tuple<int, int, int>> cells; // row, column, index
    auto* grid = qobject_cast<QGridLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        // Outside a grid every item keeps row 0 and column i, so sorting leaves the layout's own
        // order.
        int row = 0, column = i, rowSpan = 0, columnSpan = 0;
        if (grid)
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        cells.emplace_back(row, column, i);
    }
    // Sorting by (row, column, index) gives reading order: items at (1,0), (0,1) and (0,0) come
    // out as (0,0), (0,1), (1,0).
    std::sort(cells.begin(), cells.end());
    for (const auto& [row, column, index] : cells)
        collect(layout->itemAt(index), out);
}

void collect(QLayoutItem* item, std::vector<QWidget*>& out)
{
    if (item->widget())
        collect(item->widget(), out);
    else if (item->layout())
        collect(item->layout(), out);
}

void collect(QWidget* widget, std::vector<QWidget*>& out)
{
    if (auto* scroll = qobject_cast<QScrollArea*>(widget)) {
        // The scroll area is no stop of its own: it follows the focused field.
        scroll->setFocusPolicy(Qt::NoFocus);
        if (scroll->widget())
            collect(scroll->widget(), out);
        return;
    }
    if (widget->layout()) {
        collect(widget->layout(), out);
        return;
    }
    // Only widgets reached through layouts and accepting Tab focus become stops; children placed
    // without a layout are not visited.
    if (widget->focusPolicy() & Qt::TabFocus)
        out.push_back(widget);
}

} // namespace

void setTabOrderByLayout(QWidget* window)
{
    std::vector<QWidget*> order;
    collect(window, order);
    // Links each stop to the one after it, so n stops take n−1 calls.
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace veltora::ui
