/*
 * Fills a QTableWidget from query rows in one pass. showRows clears the grid, sizes it to the rows
 * and columns, and creates one item per cell. It then hides each zero-width column and makes the
 * first visible cell of the first row current. cell reads a cell's text back.
 */
#include "ui/records/RecordGrid.h"
#include "ui/common/GridWheel.h"

#include <QHeaderView>

namespace veltora::ui {

RecordGrid::RecordGrid(QWidget* parent) : QTableWidget(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(22);
    // Row numbers up to five digits stay readable.
    verticalHeader()->setFixedWidth(verticalHeader()->fontMetrics().horizontalAdvance("99999") + 10);
    stepRowsWithWheel(this);
}

void RecordGrid::showRows(const records::GridRows& rows, const std::vector<GridColumn>& columns)
{
    // Blocks this widget's own signals for the whole rebuild, so clearing and refilling emit no
    // cell or current-cell changes from it.
    const QSignalBlocker block(this);
    clear();
    setColumnCount(int(columns.size()));
    setRowCount(int(rows.rows.size()));
    QStringList captions;
    for (const auto& c : columns)
        captions << c.caption;
    setHorizontalHeaderLabels(captions);
    for (int r = 0; r < rowCount(); ++r) {
        const auto& row = rows.rows[std::size_t(r)];
        // A row shorter than the columns leaves its last cells without items, which cell() reads
        // as "". Values beyond the last column are dropped.
        for (int c = 0; c < columnCount() && std::size_t(c) < row.size(); ++c)
            setItem(r, c, new QTableWidgetItem(QString::fromStdString(row[std::size_t(c)])));
    }
    for (int c = 0; c < columnCount(); ++c) {
        const int width = columns[std::size_t(c)].width;
        // Width 0 hides the column, and a negative width leaves it shown at its current width. For
        // example, widths {0, 80} hide column 0 and make column 1 80 wide.
        setColumnHidden(c, width == 0);
        if (width > 0)
            setColumnWidth(c, width);
    }
    // With columns {hidden, 80}, firstVisible becomes 1. When there are no rows or every column is
    // hidden, no cell is made current.
    int firstVisible = 0;
    while (firstVisible < columnCount() && isColumnHidden(firstVisible))
        ++firstVisible;
    if (rowCount() > 0 && firstVisible < columnCount())
        setCurrentCell(0, firstVisible);
}

QString RecordGrid::cell(int row, int column) const
{
    // item() is null both for an empty cell and outside the grid, and both read as "".
    const auto* it = item(row, column);
    return it ? it->text() : QString();
}

} // namespace veltora::ui
