#include "ui/exchange/ImportHistoryForm.h"
#include "exchange/ImportHistory.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace veltora::ui {

TImportHistoryForm::TImportHistoryForm(db::Database& db, QWidget* parent) : QDialog(parent)
{
    setObjectName("ImportHistoryForm");
    setWindowTitle("导入记录");
    const auto entries = exchange::importHistory(db);
    HistoryTable = new QTableWidget(int(entries.size()), 4, this);
    HistoryTable->setObjectName("HistoryTable");
    HistoryTable->setHorizontalHeaderLabels({"导入时间", "文件", "企业", "结果"});
    HistoryTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    HistoryTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    HistoryTable->horizontalHeader()->setStretchLastSection(true);
    HistoryTable->verticalHeader()->hide();
    for (int r = 0; r < HistoryTable->rowCount(); ++r) {
        const auto& entry = entries[std::size_t(r)];
        const std::string* cells[] = {&entry.importedAt, &entry.fileName, &entry.enterprises, &entry.outcome};
        for (int c = 0; c < 4; ++c)
            HistoryTable->setItem(r, c, new QTableWidgetItem(QString::fromStdString(*cells[c])));
    }
    HistoryTable->resizeColumnsToContents();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HistoryTable);
    resize(760, 420);
}

} // namespace veltora::ui
