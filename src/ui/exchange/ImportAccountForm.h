#pragma once
#include "exchange/RunAccount.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;

namespace veltora::ui {

class Prompter;

// The account of an import run (or of its preview): one row per archive and
// enterprise with the action and its reason, the rows per table and photos of
// each archive, and the closing line (what became of the compaction). "保存"
// saves it as a workbook.
class TImportAccountForm : public QDialog {
    Q_OBJECT
public:
    // `scope`: the summary scope imported into, as file names carry it ("" for none).
    TImportAccountForm(exchange::RunAccount account, QString closing, bool preview, QString scope, Prompter& prompter,
                       QWidget* parent = nullptr);

    QTableView* AccountTable = nullptr;
    QTableWidget* ArchiveTable = nullptr;
    QLabel* ClosingLabel = nullptr;
    QPushButton* SaveButton = nullptr;

private slots:
    void save();

private:
    void fillArchiveTable();

    exchange::RunAccount account_;
    QString closing_;
    bool preview_;
    QString scope_;
    Prompter& prompter_;
};

} // namespace veltora::ui
