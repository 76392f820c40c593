/*
 * Lists the import history, read once at construction. The enterprises of the archive in the
 * current row appear below, looked up by code in tz_qiye. Both tables draw on entries_: the
 * history table is filled from it in order, and showEnterprises indexes it by row. The two stay
 * aligned only while the table is not sorted or reordered. The enterprise pane is refilled
 * whenever the current cell changes.
 */
#include "ui/exchange/ImportHistoryForm.h"
#include "db/Database.h"
#include "text/SplitBy.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

QTableWidget* readOnlyTable(int columns, const QStringList& headings, const char* objectName, QWidget* parent)
{
    auto* table = new QTableWidget(0, columns, parent);
    table->setObjectName(objectName);
    table->setHorizontalHeaderLabels(headings);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    return table;
}

} // namespace

TImportHistoryForm::TImportHistoryForm(db::Database& db, QWidget* parent)
    : QDialog(parent), db_(db), entries_(exchange::importHistory(db))
{
    setObjectName("ImportHistoryForm");
    setWindowTitle("导入记录");
    HistoryTable = readOnlyTable(4, {"导入时间", "文件", "结果", "企业数"}, "HistoryTable", this);
    HistoryTable->setRowCount(int(entries_.size()));
    for (int r = 0; r < HistoryTable->rowCount(); ++r) {
        const auto& entry = entries_[std::size_t(r)];
        // Enterprise codes are stored comma-joined. An empty field is checked first and counts 0
        // without splitting; "A,B,C" counts 3.
        const auto count = entry.enterprises.empty() ? 0 : text::SplitBy(entry.enterprises, ",").size();
        const QString cells[] = {q(entry.importedAt), q(entry.fileName), q(entry.outcome), QString::number(count)};
        for (int c = 0; c < 4; ++c)
            HistoryTable->setItem(r, c, new QTableWidgetItem(cells[c]));
        // The count column is right-aligned like a number; the item exists because setItem ran
        // just above.
        HistoryTable->item(r, 3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    HistoryTable->resizeColumnsToContents();
    EnterpriseTable = readOnlyTable(2, {"企业代码", "企业名称"}, "EnterpriseTable", this);

    auto* details = new QWidget(this);
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->addWidget(new QLabel("所选数据包的企业：", details));
    detailsLayout->addWidget(EnterpriseTable);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(HistoryTable);
    splitter->addWidget(details);
    // The history gets three fifths of the splitter's height and the enterprise pane two fifths.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // Connected before the first row is selected, so a current-cell change from that selection
    // reaches showEnterprises and fills the pane.
    connect(HistoryTable, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { showEnterprises(row); });
    if (HistoryTable->rowCount() > 0)
        HistoryTable->selectRow(0);
    resize(760, 520);
}

void TImportHistoryForm::showEnterprises(int row)
{
    // The pane is cleared first, so a row of -1 (no current cell) or an archive with no codes
    // leaves it empty.
    EnterpriseTable->setRowCount(0);
    if (row < 0 || row >= int(entries_.size()))
        return;
    const auto& codes = entries_[std::size_t(row)].enterprises;
    if (codes.empty())
        return;
    // The names as stored now; an enterprise removed since shows its code alone.
    auto& name = db_.cached("SELECT qymc FROM tz_qiye WHERE qyzzjgdm = ?");
    for (const auto& code : text::SplitBy(codes, ",")) {
        name.bind(1, code);
        // A code with no matching row gets an empty name cell.
        const QString stored = name.step() ? q(name.text(0)) : QString();
        // Reset before the next bind so the statement can run again for the following code.
        name.reset();
        const int r = EnterpriseTable->rowCount();
        EnterpriseTable->insertRow(r);
        EnterpriseTable->setItem(r, 0, new QTableWidgetItem(q(code)));
        EnterpriseTable->setItem(r, 1, new QTableWidgetItem(stored));
    }
    EnterpriseTable->resizeColumnsToContents();
}

} // namespace veltora::ui
