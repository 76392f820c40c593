/*
 * Freezes the leading rows, and optionally the leading columns, of a QTableView by laying extra
 * views on the same model over its viewport: fixed_ across the top, column_ down the left, and
 * corner_ where the two meet. The constructor ties the grid's scroll bars and header resizes to
 * these overlays and filters viewport events. refresh copies spans, heights and widths from the
 * grid. place sets the overlays' geometry and scroll offsets. The overlays take no focus,
 * selection or edits, so the grid stays the only view that selects or edits.
 */
#include "ui/common/FixedRows.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <set>

namespace veltora::ui {

FixedRows::FixedRows(QTableView* grid, int rows, int columns)
    : QObject(grid), grid_(grid), rows_(rows), columns_(columns)
{
    fixed_ = overlay(grid->objectName() + "FixedRows");
    // With pixel scrolling, the grid's scroll bar values are pixel offsets that the overlays,
    // which also scroll by pixels, can copy one to one.
    grid_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    if (columns_ > 0) {
        column_ = overlay(grid->objectName() + "FixedColumns");
        corner_ = overlay(grid->objectName() + "FixedCorner");
        // The fixed columns follow only vertical scrolling and the fixed rows only horizontal
        // scrolling; the corner follows neither.
        connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, column_->verticalScrollBar(),
                &QScrollBar::setValue);
    }

    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, fixed_->horizontalScrollBar(),
            &QScrollBar::setValue);
    // Every column width goes to the fixed rows. Only the first columns_ widths go to the fixed
    // columns and the corner, and only those change the band's width, so only they call place.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        fixed_->setColumnWidth(column, size);
        if (column < columns_) {
            column_->setColumnWidth(column, size);
            corner_->setColumnWidth(column, size);
            place();
        }
    });
    // Every row height goes to the fixed columns, which show the whole body. Only the first rows_
    // heights change the fixed band's height.
    connect(grid_->verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        if (column_)
            column_->setRowHeight(row, size);
        if (row < rows_) {
            fixed_->setRowHeight(row, size);
            if (corner_)
                corner_->setRowHeight(row, size);
            place();
        }
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, &FixedRows::keepCurrentInSight);
    // The viewport is filtered so that its resizes re-place the overlays.
    grid_->viewport()->installEventFilter(this);
    refresh();
}

// A view on the grid's model that lies over part of its viewport and never
// scrolls on its own.
QTableView* FixedRows::overlay(const QString& name)
{
    auto* view = new QTableView(grid_);
    view->setObjectName(name);
    view->setModel(grid_->model());
    view->setFont(grid_->font());
    view->setPalette(grid_->palette());
    view->setStyleSheet(grid_->styleSheet());
    view->setWordWrap(grid_->wordWrap());
    view->setShowGrid(grid_->showGrid());
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setFrameShape(QFrame::NoFrame);
    view->setFocusPolicy(Qt::NoFocus);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->viewport()->installEventFilter(this);
    return view;
}

int FixedRows::height() const
{
    int height = 0;
    // The sum is bounded by the model's row count; for example, rows_ 2 with heights 24 and 30
    // gives 54, and a model with one row gives 24.
    for (int r = 0; r < rows_ && r < grid_->model()->rowCount(); ++r)
        height += grid_->rowHeight(r);
    return height;
}

int FixedRows::width() const
{
    int width = 0;
    for (int c = 0; c < columns_ && c < grid_->model()->columnCount(); ++c)
        width += grid_->columnWidth(c);
    return width;
}

// The grid's spans that start in the first `rows` rows.
void FixedRows::copySpans(QTableView* view, int rows, int columns) const
{
    // Spans from the last refresh are cleared first, so a span the grid no longer has does not
    // stay.
    view->clearSpans();
    // A cell inside a span reports the span too: take each span at its top-left cell.
    std::set<std::pair<int, int>> covered;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int rowSpan = grid_->rowSpan(r, c), columnSpan = grid_->columnSpan(r, c);
            if ((rowSpan == 1 && columnSpan == 1) || covered.count({r, c}))
                continue;
            // For example, a title spanning one row and five columns at (0,0) is set once and
            // marks (0,0) to (0,4), so (0,1), which reports the same span, is skipped.
            view->setSpan(r, c, rowSpan, columnSpan);
            for (int dr = 0; dr < rowSpan; ++dr)
                for (int dc = 0; dc < columnSpan; ++dc)
                    covered.insert({r + dr, c + dc});
        }
}

void FixedRows::refresh()
{
    // When the model has fewer rows than rows_, only the rows it has are fixed.
    const int rows = std::min(rows_, grid_->model()->rowCount());
    const int columns = grid_->model()->columnCount();
    copySpans(fixed_, rows, columns);
    for (int r = 0; r < rows; ++r)
        fixed_->setRowHeight(r, grid_->rowHeight(r));
    for (int c = 0; c < columns; ++c)
        fixed_->setColumnWidth(c, grid_->columnWidth(c));
    if (column_) {
        copySpans(column_, rows, columns);
        copySpans(corner_, rows, columns);
        // The fixed columns get the height of every row, because they scroll vertically along the
        // whole grid.
        for (int r = 0; r < grid_->model()->rowCount(); ++r)
            column_->setRowHeight(r, grid_->rowHeight(r));
        for (int r = 0; r < rows; ++r)
            corner_->setRowHeight(r, grid_->rowHeight(r));
        for (int c = 0; c < columns_ && c < columns; ++c) {
            column_->setColumnWidth(c, grid_->columnWidth(c));
            corner_->setColumnWidth(c, grid_->columnWidth(c));
        }
    }
    place();
}

void FixedRows::place()
{
    const QRect viewport = grid_->viewport()->geometry();
    // The band is as wide as the viewport and at most as tall. Its vertical offset stays 0, so the
    // first rows are always the ones shown.
    fixed_->setGeometry(viewport.x(), viewport.y(), viewport.width(), std::min(height(), viewport.height()));
    fixed_->verticalScrollBar()->setValue(0);
    fixed_->horizontalScrollBar()->setValue(grid_->horizontalScrollBar()->value());
    // Each overlay is raised above the grid's viewport. corner_ is raised last, so it covers the
    // place where the other two overlap.
    fixed_->raise();
    fixed_->show();
    if (!column_)
        return;
    // For example, fixed columns of 80 and 60 pixels in a 100-pixel viewport give a band 100
    // pixels wide.
    const int left = std::min(width(), viewport.width());
    column_->setGeometry(viewport.x(), viewport.y(), left, viewport.height());
    column_->horizontalScrollBar()->setValue(0);
    column_->verticalScrollBar()->setValue(grid_->verticalScrollBar()->value());
    column_->raise();
    column_->show();
    corner_->setGeometry(viewport.x(), viewport.y(), left, std::min(height(), viewport.height()));
    corner_->raise();
    corner_->show();
}

// A row made current by the keyboard or a program lands at the viewport's
// top edge, under the fixed rows: move it down below them.
void FixedRows::keepCurrentInSight()
{
    const QModelIndex current = grid_->currentIndex();
    // Rows inside the fixed band are always shown already.
    if (!current.isValid() || current.row() < rows_)
        return;
    const int top = grid_->visualRect(current).top();
    // For example, with a band height of 54 and a row top of 20, the value drops by 34, which
    // moves the row down to start just below the band.
    if (top < height())
        grid_->verticalScrollBar()->setValue(grid_->verticalScrollBar()->value() - (height() - top));
}

bool FixedRows::eventFilter(QObject* watched, QEvent* event)
{
    // Only the grid viewport's resizes matter here; its events are never consumed.
    if (watched == grid_->viewport()) {
        if (event->type() == QEvent::Resize)
            place();
        return false;
    }
    // The fixed rows and columns never scroll themselves: a wheel over them scrolls the grid.
    if (event->type() == QEvent::Wheel) {
        // Returning true keeps the overlay from scrolling itself, which would put it out of line
        // with the grid.
        QApplication::sendEvent(grid_->viewport(), event);
        return true;
    }
    // Presses on the fixed columns never reach the overlay; a press on a body row makes that row
    // current in the grid, because both views share one model.
    if (column_ && watched == column_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QModelIndex at = column_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (at.isValid() && at.row() >= rows_)
            grid_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
        return true;
    }
    return false;
}

} // namespace veltora::ui
