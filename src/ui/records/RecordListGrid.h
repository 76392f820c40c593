#pragma once
#include "records/RecordPages.h"
#include "ui/records/GridColumn.h"

#include <QTableView>

#include <vector>

namespace veltora::ui {

class RecordListModel;

// The grid of the enterprise and depot lists: whole-row selection over a
// RecordListModel, so a list of the whole country opens after reading its
// record numbers and the rows on screen. Row numbers up to five digits fit.
// While it has the focus, a mouse-wheel turn moves one row down (towards the
// user) or up, like the arrow keys.
class RecordListGrid : public QTableView {
    Q_OBJECT
public:
    explicit RecordListGrid(QWidget* parent = nullptr);

    // Replaces the rows, sets captions, widths and hidden columns again and
    // keeps the current record current when the new rows still hold it (a
    // list requeried after a save stays on the saved record), else makes the
    // first row current; without currentRowChanged.
    void showRows(records::RecordPages rows, const std::vector<GridColumn>& columns);
    int rowCount() const;
    int currentRow() const;
    // Cell text of a row, "" outside the grid.
    QString cell(int row, int column) const;
    QString caption(int column) const;

signals:
    void currentRowChanged(int row);
    void rowDoubleClicked(int row);

private:
    RecordListModel* model_;
};

} // namespace veltora::ui
