#include "ui/common/ComboPopup.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>

namespace veltora::ui {

namespace {

void fitNow(QComboBox* box)
{
    QAbstractItemView* view = box->view();
    const int items = view->sizeHintForColumn(0);
    const int frame = 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
    view->setMinimumWidth(std::max(box->width(), items + frame));
}

} // namespace

void fitPopupToItems(QComboBox* box)
{
    fitNow(box);
    auto* model = box->model();
    const auto refit = [box] { fitNow(box); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, box, refit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, box, refit);
    QObject::connect(model, &QAbstractItemModel::modelReset, box, refit);
}

} // namespace veltora::ui
