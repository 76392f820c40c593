/*
 * Wraps a QTableView around a RecordListModel it owns and turns selection and double clicks into
 * plain row-number signals. showRows remembers the current row's record number before it replaces
 * the model's rows, then looks that number up in the new rows. The current row therefore follows
 * the record, not its position.
 */
#include "ui/records/RecordListGrid.h"
#include "ui/common/GridWheel.h"
#include "ui/records/RecordListModel.h"

#include <QHeaderView>

namespace veltora::ui {

RecordListGrid::RecordListGrid(QWidget* parent) : QTableView(parent), model_(new RecordListModel(this))
{
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row equally high, so the view never measures rows it does not show.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setFixedWidth(verticalHeader()->fontMetrics().horizontalAdvance("99999") + 10);
    stepRowsWithWheel(this);
    // Forwards the selection model's change as a row number, or -1 when no index is current.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit rowDoubleClicked(index.row()); });
}

void RecordListGrid::showRows(records::RecordPages rows, const std::vector<GridColumn>& columns)
{
    // The selection model still signals during the reset. The currentRowChanged that this view
    // re-emits is dropped while its signals are blocked, so listeners see no change.
    const QSignalBlocker block(this);
    const int current = currentRow();
    const bool hadRecord = current >= 0 && current < rowCount();
    // Read before the reset, because afterwards the model holds the new rows and the old row index
    // no longer names this record.
    const std::int64_t record = hadRecord ? model_->rows().recordNumber(std::size_t(current)) : 0;
    model_->reset(std::move(rows), columns);
    for (int c = 0; c < int(columns.size()); ++c) {
        const int width = columns[std::size_t(c)].width;
        setColumnHidden(c, width == 0);
        if (width > 0)
            setColumnWidth(c, width);
    }
    int firstVisible = 0;
    while (firstVisible < int(columns.size()) && isColumnHidden(firstVisible))
        ++firstVisible;
    if (rowCount() == 0 || firstVisible >= int(columns.size()))
        return;
    // A result at or past size() means the record is not among the new rows, and row 0 is used
    // instead. Without an earlier current row, kept is set to size() so that the same fallback
    // applies.
    const std::size_t kept = hadRecord ? model_->rows().rowOf(record) : model_->rows().size();
    const int row = kept < model_->rows().size() ? int(kept) : 0;
    setCurrentIndex(model_->index(row, firstVisible));
    // Scrolls so that a kept record far down the list is on screen, not just current.
    scrollTo(currentIndex());
}

int RecordListGrid::rowCount() const { return model_->rowCount(); }

int RecordListGrid::currentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

QString RecordListGrid::cell(int row, int column) const { return model_->cell(row, column); }

QString RecordListGrid::caption(int column) const
{
    return model_->headerData(column, Qt::Horizontal).toString();
}

} // namespace veltora::ui
