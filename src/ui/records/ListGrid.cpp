/*
 * A read-only, single-row-selection table filled from records::ListRows. setCaptions names and
 * sizes the columns afterwards, and currentText reads a cell of the current row.
 */
#include "ui/records/ListGrid.h"
#include "records/Indicators.h"
#include "ui/common/GridWheel.h"

#include <QHeaderView>

namespace veltora::ui {

ListGrid::ListGrid(QWidget* parent) : QTableWidget(parent)
{
    setObjectName("DBGrid1");
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setVisible(false);
    stepRowsWithWheel(this);
}

void ListGrid::showRows(const records::ListRows& rows)
{
    // clear() also removes the header items, so setCaptions has to run after showRows.
    clear();
    setColumnCount(static_cast<int>(rows.columns.size()));
    setRowCount(static_cast<int>(rows.rows.size()));
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            const auto& value = rows.rows[r][c];
            auto* item = new QTableWidgetItem(QString::fromStdString(records::indicatorText(value)));
            // Integer and floating-point values are right-aligned; all other values stay
            // left-aligned.
            if (std::holds_alternative<std::int64_t>(value) || std::holds_alternative<double>(value))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(r, c, item);
        }
    // Making the first row current lets currentText return a value straight after loading.
    if (rowCount() > 0)
        setCurrentCell(0, 0);
}

void ListGrid::setCaptions(const std::vector<std::pair<const char*, int>>& captionsAndWidths)
{
    // Stops at whichever is shorter, the captions or the columns, so extra captions are ignored.
    for (int c = 0; c < static_cast<int>(captionsAndWidths.size()) && c < columnCount(); ++c) {
        setHorizontalHeaderItem(c, new QTableWidgetItem(captionsAndWidths[c].first));
        setColumnWidth(c, captionsAndWidths[c].second);
    }
}

QString ListGrid::currentText(int column) const
{
    // Gives an empty string when there is no current row or no item in that cell.
    auto* cell = currentRow() < 0 ? nullptr : item(currentRow(), column);
    return cell ? cell->text() : QString();
}

} // namespace veltora::ui
