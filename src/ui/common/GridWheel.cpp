/*
 * Turns wheel turns over a grid's viewport into Up and Down key presses sent to the grid, so the
 * grid's own key handling moves the current row.
 */
#include "ui/common/GridWheel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

namespace veltora::ui {

namespace {

class WheelToKeys : public QObject {
public:
    WheelToKeys(QAbstractItemView* grid) : QObject(grid), grid_(grid) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Without focus, the wheel event is not consumed and the view scrolls as usual.
        if (event->type() != QEvent::Wheel || !grid_->hasFocus())
            return false;
        const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (dy != 0) {
            QKeyEvent press(QEvent::KeyPress, dy > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(grid_, &press);
        }
        // The event is consumed even when the vertical delta is zero, so a sideways wheel turn
        // does not scroll the view either.
        return true;
    }

private:
    QAbstractItemView* grid_;
};

} // namespace

void stepRowsWithWheel(QAbstractItemView* grid) { grid->viewport()->installEventFilter(new WheelToKeys(grid)); }

} // namespace veltora::ui
