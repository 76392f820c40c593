#pragma once
#include <QObject>

class QTableView;

namespace veltora::ui {

// Keeps the first rows of a grid (title, headings, 总计) in place while its
// body scrolls: a second view on the same model lies over the top of the
// grid's viewport, shows those rows with their spans, heights and widths, and
// follows the grid's horizontal scrolling, so headings and body stay aligned.
// Likewise the first `columns` columns (a table's 地区) stay in place while
// the grid scrolls sideways: a view over its left edge follows the vertical
// scrolling, and a corner view holds where both meet. A click on the fixed
// columns makes that row of the grid current.
// The grid scrolls by pixels; a current row that would slip under the fixed
// rows is scrolled back into sight. Attach once the grid has its model.
class FixedRows : public QObject {
    Q_OBJECT
public:
    FixedRows(QTableView* grid, int rows, int columns = 0);

    // Takes over spans, heights and widths of the fixed rows and columns
    // again; call after the grid was (re)filled.
    void refresh();

    QTableView* view() const { return fixed_; }
    // The view of the fixed columns; null without them.
    QTableView* columnView() const { return column_; }
    int height() const;
    int width() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* overlay(const QString& name);
    void copySpans(QTableView* view, int rows, int columns) const;
    void place();
    void keepCurrentInSight();

    QTableView* grid_;
    QTableView* fixed_;
    QTableView* column_ = nullptr;
    QTableView* corner_ = nullptr;
    int rows_;
    int columns_;
};

} // namespace veltora::ui
