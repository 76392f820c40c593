#pragma once
#include "records/RecordPages.h"
#include "ui/common/RecentPages.h"
#include "ui/records/GridColumn.h"

#include <QAbstractTableModel>

#include <vector>

namespace veltora::ui {

// The rows of a record list for a QTableView, read from the database a page
// at a time when the view first shows one of them. A bounded number of pages
// is kept, so scrolling through the whole country holds a few thousand rows.
// Row numbers (the vertical header) count from 1.
class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows other rows (a new query) under these columns.
    void reset(records::RecordPages rows, std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_; }
    const records::RecordPages& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Cell text of a row, "" outside the list or when its page cannot be read.
    QString cell(int row, int column) const;

    static constexpr int kPageRows = 100;
    static constexpr std::size_t kKeptPages = 40;

private:
    const std::vector<std::string>* row(int r) const;

    records::RecordPages rows_;
    std::vector<GridColumn> columns_;
    mutable RecentPages<records::GridRows> pages_{kKeptPages};
};

} // namespace veltora::ui
