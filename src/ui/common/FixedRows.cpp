#include "ui/common/FixedRows.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <set>

namespace veltora::ui {

FixedRows::FixedRows(QTableView* grid, int rows) : QObject(grid), grid_(grid), fixed_(new QTableView(grid)), rows_(rows)
{
    fixed_->setObjectName(grid->objectName() + "FixedRows");
    fixed_->setModel(grid->model());
    fixed_->setFont(grid->font());
    fixed_->setPalette(grid->palette());
    fixed_->setStyleSheet(grid->styleSheet());
    fixed_->setWordWrap(grid->wordWrap());
    fixed_->setShowGrid(grid->showGrid());
    fixed_->horizontalHeader()->hide();
    fixed_->verticalHeader()->hide();
    fixed_->setFrameShape(QFrame::NoFrame);
    fixed_->setFocusPolicy(Qt::NoFocus);
    fixed_->setSelectionMode(QAbstractItemView::NoSelection);
    fixed_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fixed_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixed_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixed_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    fixed_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, fixed_->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) { fixed_->setColumnWidth(column, size); });
    connect(grid_->verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        if (row < rows_) {
            fixed_->setRowHeight(row, size);
            place();
        }
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, &FixedRows::keepCurrentInSight);
    grid_->viewport()->installEventFilter(this);
    fixed_->viewport()->installEventFilter(this);
    refresh();
}

int FixedRows::height() const
{
    int height = 0;
    for (int r = 0; r < rows_ && r < grid_->model()->rowCount(); ++r)
        height += grid_->rowHeight(r);
    return height;
}

void FixedRows::refresh()
{
    fixed_->clearSpans();
    const int columns = grid_->model()->columnCount();
    // A cell inside a span reports the span too: take each span at its top-left cell.
    std::set<std::pair<int, int>> covered;
    for (int r = 0; r < rows_ && r < grid_->model()->rowCount(); ++r) {
        fixed_->setRowHeight(r, grid_->rowHeight(r));
        for (int c = 0; c < columns; ++c) {
            const int rowSpan = grid_->rowSpan(r, c), columnSpan = grid_->columnSpan(r, c);
            if ((rowSpan == 1 && columnSpan == 1) || covered.count({r, c}))
                continue;
            fixed_->setSpan(r, c, rowSpan, columnSpan);
            for (int dr = 0; dr < rowSpan; ++dr)
                for (int dc = 0; dc < columnSpan; ++dc)
                    covered.insert({r + dr, c + dc});
        }
    }
    for (int c = 0; c < columns; ++c)
        fixed_->setColumnWidth(c, grid_->columnWidth(c));
    place();
}

void FixedRows::place()
{
    const QRect viewport = grid_->viewport()->geometry();
    fixed_->setGeometry(viewport.x(), viewport.y(), viewport.width(), std::min(height(), viewport.height()));
    fixed_->verticalScrollBar()->setValue(0);
    fixed_->horizontalScrollBar()->setValue(grid_->horizontalScrollBar()->value());
    fixed_->raise();
    fixed_->show();
}

// A row made current by the keyboard or a program lands at the viewport's
// top edge, under the fixed rows: move it down below them.
void FixedRows::keepCurrentInSight()
{
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid() || current.row() < rows_)
        return;
    const int top = grid_->visualRect(current).top();
    if (top < height())
        grid_->verticalScrollBar()->setValue(grid_->verticalScrollBar()->value() - (height() - top));
}

bool FixedRows::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_->viewport() && event->type() == QEvent::Resize)
        place();
    // The fixed rows never scroll themselves: a wheel over them scrolls the grid.
    if (watched == fixed_->viewport() && event->type() == QEvent::Wheel) {
        QApplication::sendEvent(grid_->viewport(), event);
        return true;
    }
    return false;
}

} // namespace veltora::ui
