#pragma once
#include <QDialog>

class QTableWidget;

namespace veltora::db { class Database; }

namespace veltora::ui {

// "导入记录": the archives imported into this database, the latest first;
// read-only.
class TImportHistoryForm : public QDialog {
    Q_OBJECT
public:
    TImportHistoryForm(db::Database& db, QWidget* parent = nullptr);

    QTableWidget* HistoryTable = nullptr;
};

} // namespace veltora::ui
