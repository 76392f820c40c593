#pragma once
#include <QObject>

class QTableView;

namespace veltora::ui {

// Keeps the first rows of a grid (title, headings, 总计) in place while its
// body scrolls: a second view on the same model lies over the top of the
// grid's viewport, shows those rows with their spans, heights and widths, and
// follows the grid's horizontal scrolling, so headings and body stay aligned.
// The grid scrolls by pixels; a current row that would slip under the fixed
// rows is scrolled back into sight. Attach once the grid has its model.
class FixedRows : public QObject {
    Q_OBJECT
public:
    FixedRows(QTableView* grid, int rows);

    // Takes over spans, heights and widths of the fixed rows again; call after
    // the grid was (re)filled.
    void refresh();

    QTableView* view() const { return fixed_; }
    int height() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void keepCurrentInSight();

    QTableView* grid_;
    QTableView* fixed_;
    int rows_;
};

} // namespace veltora::ui
