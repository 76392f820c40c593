/*
 * Shows an import run's account in two read-only tables above a closing line, and saves it as an
 * xlsx workbook. The per-enterprise lines come through AccountLinesModel, which reads the form's
 * own copy of the account. The per-archive table is filled once at construction. Saving builds a
 * default file name from the scope, the kind of run and today's date, then writes through the
 * exchange layer under runGuarded.
 */
#include "ui/exchange/ImportAccountForm.h"
#include "ui/common/Prompter.h"
#include "ui/common/SlotGuard.h"
#include "ui/exchange/AccountLinesModel.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

void makeReadOnly(QTableView* table, const char* objectName)
{
    table->setObjectName(objectName);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
}

// "企业 2，库区 3"
QString rowCounts(const std::vector<std::pair<std::string, std::int64_t>>& rows)
{
    // Each entry is the table name, a space and its count. Entries are joined with a full-width
    // comma, and an empty list gives an empty string.
    QStringList parts;
    for (const auto& [table, count] : rows)
        parts.append(q(table) + ' ' + QString::number(count));
    return parts.join("，");
}

} // namespace

TImportAccountForm::TImportAccountForm(exchange::RunAccount account, QString closing, bool preview, QString scope,
                                       Prompter& prompter, QWidget* parent)
    : QDialog(parent), account_(std::move(account)), closing_(std::move(closing)), preview_(preview),
      scope_(std::move(scope)), prompter_(prompter)
{
    setObjectName("ImportAccountForm");
    setWindowTitle(preview ? "导入预览" : "导入结果");
    auto* layout = new QVBoxLayout(this);
    if (preview)
        layout->addWidget(new QLabel("以下为导入后将发生的变化，数据库未作改动：", this));
    AccountTable = new QTableView(this);
    makeReadOnly(AccountTable, "AccountTable");
    // The model is parented to the table and reads account_.lines by reference. The form therefore
    // never changes account_ after this point.
    AccountTable->setModel(new AccountLinesModel(account_.lines, AccountTable));
    // Columns are sized once, since the account never changes while shown.
    AccountTable->resizeColumnsToContents();
    ArchiveTable = new QTableWidget(0, 4, this);
    makeReadOnly(ArchiveTable, "ArchiveTable");
    ArchiveTable->setHorizontalHeaderLabels({"文件", "结果", "照片", "各表行数"});
    ClosingLabel = new QLabel(closing_, this);
    ClosingLabel->setObjectName("ClosingLabel");
    ClosingLabel->setWordWrap(true);
    // Stretch factors 3 and 2 give the account table three fifths of the spare height and the
    // archive table two fifths.
    layout->addWidget(AccountTable, 3);
    layout->addWidget(ArchiveTable, 2);
    layout->addWidget(ClosingLabel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SaveButton = new QPushButton("保存", this);
    SaveButton->setObjectName("SaveButton");
    auto* close = new QPushButton("关闭", this);
    buttons->addWidget(SaveButton);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(SaveButton, &QPushButton::clicked, this, &TImportAccountForm::save);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // Filled after ArchiveTable is created and configured, so its rows take the read-only
    // settings.
    fillArchiveTable();
    resize(900, 560);
}

void TImportAccountForm::fillArchiveTable()
{
    // The row count is set first so that each setItem lands in an existing row. The table takes
    // ownership of every item it is given.
    ArchiveTable->setRowCount(int(account_.archives.size()));
    for (int r = 0; r < ArchiveTable->rowCount(); ++r) {
        const auto& archive = account_.archives[std::size_t(r)];
        // Column order here must match the four headings set on ArchiveTable.
        const QString cells[] = {q(archive.archive), q(archive.outcome), QString::number(archive.photos),
                                 rowCounts(archive.rows)};
        for (int c = 0; c < 4; ++c)
            ArchiveTable->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    ArchiveTable->resizeColumnsToContents();
}

void TImportAccountForm::save()
{
    // The name is the scope, the kind of run and the date as yyyyMMdd. With an empty scope the
    // name starts with the kind.
    const QString name = scope_ + (preview_ ? "导入预览_" : "导入结果_") + QDate::currentDate().toString("yyyyMMdd");
    const QString target = prompter_.saveFile(this, "保存表格", "Excel文件(*.xlsx)", name, "xlsx");
    // An empty target means the user cancelled the save dialog.
    if (target.isEmpty())
        return;
    // The success note appears only when runGuarded returns true for the write.
    if (runGuarded(prompter_, this, [&] {
            exchange::writeAccountWorkbook(target.toStdString(), account_, closing_.toStdString());
        }))
        prompter_.information(this, "提示", "保存成功！");
}

} // namespace veltora::ui
