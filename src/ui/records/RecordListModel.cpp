/*
 * Serves a QTableView from RecordPages, reading rows only when asked for them, in pages of
 * kPageRows. Recently read pages are kept in pages_. reset replaces the rows and columns and
 * empties that cache. Every cell lookup goes through row(), which splits a row number into a page
 * and an offset within it.
 */
#include "ui/records/RecordListModel.h"

#include <algorithm>
#include <exception>

namespace veltora::ui {

void RecordListModel::reset(records::RecordPages rows, std::vector<GridColumn> columns)
{
    // The cache is cleared inside the reset bracket, so no page of the previous query is ever
    // served for the new rows.
    beginResetModel();
    rows_ = std::move(rows);
    columns_ = std::move(columns);
    pages_.clear();
    endResetModel();
}

int RecordListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int RecordListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

const std::vector<std::string>* RecordListModel::row(int r) const
{
    if (r < 0 || std::size_t(r) >= rows_.size())
        return nullptr;
    // For example, row 250 is page 2, read from row 200, at offset 50.
    const std::size_t page = std::size_t(r) / kPageRows;
    const records::GridRows* found = pages_.find(page);
    if (!found) {
        try {
            // pages_ is mutable so that a const lookup can fill the cache. keep returns the stored
            // page, which is used right away.
            found = &pages_.keep(page, rows_.read(page * kPageRows, kPageRows));
        } catch (const std::exception&) {
            // The view asks while it paints, where no message can be shown: a page
            // another program keeps from us shows empty cells and is read again
            // when it is painted next.
            return nullptr;
        }
    }
    const auto& rows = found->rows;
    const std::size_t inPage = std::size_t(r) % kPageRows;
    // When a page returns fewer rows than asked for, the missing rows give null and show as empty
    // cells.
    return inPage < rows.size() ? &rows[inPage] : nullptr;
}

QString RecordListModel::cell(int r, int column) const
{
    const auto* cells = row(r);
    if (!cells || column < 0 || std::size_t(column) >= cells->size())
        return {};
    return QString::fromStdString((*cells)[std::size_t(column)]);
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return cell(index.row(), index.column());
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || std::size_t(section) >= columns_.size())
        return {};
    return columns_[std::size_t(section)].caption;
}

} // namespace veltora::ui
