#pragma once
#include "records/GridRows.h"
#include "ui/records/GridColumn.h"

#include <QString>
#include <QTableWidget>

#include <vector>

namespace veltora::ui {

// A read-only grid of query rows with whole-row selection, as the record
// lists show them. While it has the focus, a mouse-wheel turn moves one row
// down (towards the user) or up, like the arrow keys.
class RecordGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit RecordGrid(QWidget* parent = nullptr);

    // Replaces the rows and sets captions, widths and hidden columns again.
    void showRows(const records::GridRows& rows, const std::vector<GridColumn>& columns);
    // Cell text of a row, "" outside the grid.
    QString cell(int row, int column) const;
};

} // namespace veltora::ui
