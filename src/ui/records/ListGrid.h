#pragma once
#include "records/RecordLists.h"

#include <QTableWidget>

#include <utility>
#include <vector>

namespace veltora::ui {

// The read-only, whole-row grid of a list window.
class ListGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit ListGrid(QWidget* parent = nullptr);

    // Replaces the rows; the first row becomes the current one.
    void showRows(const records::ListRows& rows);
    // Sets the captions and widths of the first columns.
    void setCaptions(const std::vector<std::pair<const char*, int>>& captionsAndWidths);

    // The text of a column in the current row, "" when there is none.
    QString currentText(int column) const;
};

} // namespace veltora::ui
