#pragma once
#include "exchange/ImportHistory.h"

#include <QDialog>

#include <vector>

class QTableWidget;

namespace veltora::db { class Database; }

namespace veltora::ui {

// "导入记录": the archives imported into this database, the latest first,
// one row each (导入时间, 文件, 结果, 企业数); the enterprises of the selected
// archive, with their names where stored, in the pane below. Read-only.
class TImportHistoryForm : public QDialog {
    Q_OBJECT
public:
    TImportHistoryForm(db::Database& db, QWidget* parent = nullptr);

    QTableWidget* HistoryTable = nullptr;
    QTableWidget* EnterpriseTable = nullptr;

private:
    void showEnterprises(int row);

    db::Database& db_;
    std::vector<exchange::HistoryEntry> entries_;
};

} // namespace veltora::ui
