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
// their serial numbers, or one empty row when nothing is listed. The model
// holds every listed row from the start (the query counted them), so Ctrl+End
// and the scroll bar reach the true end at once; the rows' texts are read from
// the database a page at a time as they come into sight, and only the pages
// seen last are kept.
class CodeComparisonModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kHeadingRows = 4;
    static constexpr std::size_t kPageRows = 500;
    static constexpr std::size_t kKeptPages = 8;

    CodeComparisonModel(db::Database& db, QObject* parent = nullptr);

    // The texts of the heading rows and the font of the first two.
    void setTitle(const QString& title, const QString& summaryUnit, const QFont& font);
    // Shows a list found by reports::paginateCodeComparison.
    void show(reports::CodeComparisonPages pages);
    // The filter of the list shown; unset before the first list.
    std::optional<reports::CodeComparisonFilter> filter() const;
    std::size_t listedRows() const { return pages_ ? pages_->rows : 0; }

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
    mutable RecentPages<Page> kept_{kKeptPages};
    mutable bool failed_ = false;
};

} // namespace veltora::ui
