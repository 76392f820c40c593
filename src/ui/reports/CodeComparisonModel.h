#pragma once
#include "reports/CodeComparison.h"
#include "reports/CodeComparisonPages.h"
#include "ui/common/RecentPages.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QString>

#include <array>
#include <cstddef>
#include <exception>
#include <optional>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::ui {

// The code comparison list as the window's grid shows it: four heading rows
// (blank, title, summary unit, column headings), then the listed rows with
// their serial numbers, or one empty row when nothing is listed. The grid
// takes the listed rows a block at a time as it is scrolled to its end
// (fetchMore), so its own bookkeeping follows the rows scrolled through, not
// the length of the list; the rows' texts are read from the database a page
// at a time as they come into sight, and only the pages seen last are kept.
class CodeComparisonModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kHeadingRows = 4;
    static constexpr std::size_t kPageRows = 500;
    static constexpr std::size_t kKeptPages = 8;
    static constexpr std::size_t kFetchRows = 2000;

    CodeComparisonModel(db::Database& db, QObject* parent = nullptr);

    // The texts of the heading rows and the font of the first two.
    void setTitle(const QString& title, const QString& summaryUnit, const QFont& font);
    // Shows a list found by reports::paginateCodeComparison.
    void show(reports::CodeComparisonPages pages);
    // The filter of the list shown; unset before the first list.
    std::optional<reports::CodeComparisonFilter> filter() const;
    std::size_t listedRows() const { return pages_ ? pages_->rows : 0; }

    // How many listed rows the grid has taken so far.
    std::size_t fetchedRows() const { return fetched_; }

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    // A page could not be read (its rows stay empty); emitted once per list,
    // after the paint that asked for it.
    void readFailed(std::exception_ptr failure) const;

private:
    using Cells = std::array<QString, reports::kCodeComparisonColumns>;
    using Page = std::vector<Cells>;
    const Page* page(std::size_t number) const;
    QString headingText(int row, int column) const;

    db::Database& db_;
    QString title_, summaryUnit_;
    QFont titleFont_;
    std::optional<reports::CodeComparisonPages> pages_;
    std::size_t fetched_ = 0;
    mutable RecentPages<Page> kept_{kKeptPages};
    mutable bool failed_ = false;
};

} // namespace veltora::ui
