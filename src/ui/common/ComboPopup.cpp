/*
 * Two helpers for combo boxes. One widens the popup list to fit its items and refits it whenever
 * the model gains, loses or resets rows. The other puts an event filter on the list so that, when
 * the list opens with no current item, the first Down key selects the first row.
 */
#include "ui/common/ComboPopup.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>

namespace veltora::ui {

namespace {

void fitNow(QComboBox* box)
{
    QAbstractItemView* view = box->view();
    // The list is made at least as wide as the widest item in column 0, plus twice the frame and a
    // scroll bar, and never narrower than the box. For example, items 200, frame 1 and scroll bar
    // 16 give 218.
    const int items = view->sizeHintForColumn(0);
    const int frame = 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
    view->setMinimumWidth(std::max(box->width(), items + frame));
}

// Watches the list of one box: armed when it opens with nothing chosen,
// disarmed by the first key.
class FirstDown : public QObject {
public:
    explicit FirstDown(QComboBox* box) : QObject(box), box_(box) { box->view()->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            // Re-armed on every opening, only when the box has no current item.
            armed_ = box_->currentIndex() < 0;
        } else if (event->type() == QEvent::KeyPress && armed_) {
            // Any first key disarms, so only the first key press after opening is treated
            // specially.
            armed_ = false;
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && box_->count() > 0) {
                box_->view()->setCurrentIndex(box_->model()->index(0, box_->modelColumn(), box_->rootModelIndex()));
                // Consumed so the view does not also move down from whichever row the pointer lit.
                return true;
            }
        }
        return false;
    }

private:
    QComboBox* box_;
    bool armed_ = false;
};

} // namespace

void fitPopupToItems(QComboBox* box)
{
    fitNow(box);
    auto* model = box->model();
    const auto refit = [box] { fitNow(box); };
    // The box is the context of each connection, so they end when the box is destroyed.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, box, refit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, box, refit);
    QObject::connect(model, &QAbstractItemModel::modelReset, box, refit);
}

// The FirstDown object is parented to the box, so it lives and dies with it.
void downFromNothingChoosesFirst(QComboBox* box) { new FirstDown(box); }

} // namespace veltora::ui
