/*
 * Presents the code comparison list to a QTableView. The first rows are fixed headings, and after
 * them come listed rows whose texts are fetched lazily. data() maps each listed row to its page
 * with pages_->pageOf. page() then returns that page from the kept_ cache, or reads it from the
 * database and converts each row to texts with a running serial number. show() resets the model
 * and clears both the cache and the failure flag. setTitle only marks the heading rows changed.
 * After a read failure, no page is read again until the next show().
 */
#include "ui/reports/CodeComparisonModel.h"

#include <QColor>
#include <QTimer>

#include <algorithm>

namespace veltora::ui {

CodeComparisonModel::CodeComparisonModel(db::Database& db, QObject* parent) : QAbstractTableModel(parent), db_(db) {}

void CodeComparisonModel::setTitle(const QString& title, const QString& summaryUnit, const QFont& font)
{
    title_ = title;
    summaryUnit_ = summaryUnit;
    titleFont_ = font;
    // Only the heading rows, across all columns, are reported changed, so the listed rows keep
    // their cached texts.
    emit dataChanged(index(0, 0), index(kHeadingRows - 1, columnCount() - 1));
}

void CodeComparisonModel::show(reports::CodeComparisonPages pages)
{
    beginResetModel();
    pages_ = std::move(pages);
    kept_.clear();
    failed_ = false;
    endResetModel();
}

std::optional<reports::CodeComparisonFilter> CodeComparisonModel::filter() const
{
    if (!pages_)
        return std::nullopt;
    return pages_->filter;
}

int CodeComparisonModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // A placeholder row follows the headings even when nothing is listed: 0 listed rows gives 5,
    // 1200 gives 1204.
    return kHeadingRows + static_cast<int>(std::max<std::size_t>(1, listedRows()));
}

int CodeComparisonModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : reports::kCodeComparisonColumns;
}

QString CodeComparisonModel::headingText(int row, int column) const
{
    switch (row) {
    case 1:
        // Row 0 stays blank; rows 1 and 2 put their text in column 0, which the grid spans across
        // the row.
        return column == 0 ? title_ : QString();
    case 2:
        return column == 0 ? summaryUnit_ : QString();
    case 3:
        // The column is always below columnCount(), so it indexes within the headings array.
        return QString::fromUtf8(reports::codeComparisonHeadings()[static_cast<std::size_t>(column)]);
    default:
        return {};
    }
}

const CodeComparisonModel::Page* CodeComparisonModel::page(std::size_t number) const
{
    if (const Page* kept = kept_.find(number))
        return kept;
    // After one failure no further page is read, so repaints do not query a failing database again
    // and again.
    if (failed_)
        return nullptr;
    Page read;
    try {
        const auto rows = reports::readCodeComparisonPage(db_, *pages_, number);
        // Serials continue from the page's first listed row: because of the pre-increment, a page
        // starting at row 500 numbers its rows 501, 502 and so on.
        std::size_t serial = pages_->starts[number].row;
        read.reserve(rows.size());
        for (const auto& row : rows) {
            Cells cells;
            const auto texts = reports::codeComparisonCells(row, static_cast<int>(++serial));
            for (std::size_t c = 0; c < texts.size(); ++c)
                cells[c] = QString::fromStdString(texts[c]);
            read.push_back(std::move(cells));
        }
    } catch (...) {
        // The grid is painting: tell about it once it has finished.
        failed_ = true;
        // data() is called while the grid paints, so the signal is posted with a zero timer. The
        // captured exception_ptr keeps the error alive until then.
        QTimer::singleShot(0, this, [this, failure = std::current_exception()] { emit readFailed(failure); });
        return nullptr;
    }
    return &kept_.keep(number, std::move(read));
}

QVariant CodeComparisonModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    if (row < kHeadingRows) {
        switch (role) {
        case Qt::DisplayRole:
            return headingText(row, index.column());
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::FontRole:
            // Only rows 0 and 1 get the title font, so the summary unit in row 2 keeps the grid's
            // own font.
            return row < 2 ? QVariant(titleFont_) : QVariant();
        case Qt::BackgroundRole:
            return QColor(Qt::white);
        case Qt::ForegroundRole:
            return QColor(Qt::black);
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    const std::size_t listed = static_cast<std::size_t>(row - kHeadingRows);
    // This is the placeholder row that shows when the list is empty.
    if (listed >= listedRows())
        return QString();
    const std::size_t number = pages_->pageOf(listed);
    const Page* found = page(number);
    const std::size_t at = listed - pages_->starts[number].row;
    // A missing page, after a failed read, or a page shorter than expected shows blank cells
    // instead of failing.
    if (!found || at >= found->size())
        return QString();
    return (*found)[at][static_cast<std::size_t>(index.column())];
}

} // namespace veltora::ui
