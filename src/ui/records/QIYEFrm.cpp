/*
 * Runs the enterprise list window: a filter panel, a toolbar and a grid whose first column, the
 * enterprise code, drives selection. The grid is filled either from the filter fields or, after a
 * custom search, from the stored search condition until "查询" clears it. Editors opened from here
 * refresh the list when saved or closed, and they hand their document requests to this window. The
 * window runs those requests on one shared BackgroundTask and disables all document buttons, its
 * own and each open editor's, while a task runs.
 */
#include "ui/records/QIYEFrm.h"
#include "db/Database.h"
#include "model/Regions.h"
#include "records/Enterprise.h"
#include "records/RecordLists.h"
#include "shell/RunContext.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/CodeListComboBox.h"
#include "ui/common/EditorDialog.h"
#include "ui/common/SlotGuard.h"
#include "ui/records/DocumentActions.h"
#include "ui/records/FormParts.h"
#include "ui/records/RecordListGrid.h"
#include "ui/records/QIYEEditFrm.h"
#include "ui/records/RecordMessages.h"
#include "ui/records/SearchForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::ui {

TQIYEForm::TQIYEForm(shell::RunContext& context, db::Database& db, Prompter& prompter, QWidget* parent)
    : QDialog(parent), context_(context), db_(db), prompter_(prompter), documents_(new BackgroundTask(this, db))
{
    setObjectName("QIYEForm");
    setWindowTitle("企业信息查询");
    resize(1000, 600);

    auto* filters = new QGroupBox("企业信息查询", this);
    auto* f = new QGridLayout(filters);
    code_ = namedEdit(filters, "Edit1", 9, KeyFilter::organisationCode());
    name_ = namedEdit(filters, "Edit2", 127);
    nature_ = new CodeListComboBox(filters);
    nature_->setObjectName("ComboBox1");
    nature_->setEditable(true);
    nature_->setInsertPolicy(QComboBox::NoInsert);
    nature_->load(db_, "dm_qyxz");
    address_ = namedEdit(filters, "Edit3", 127);
    QStringList provinces;
    for (const auto& p : model::Regions(db_).provinces())
        provinces << QString::fromStdString(p.name);
    province_ = namedList(filters, "ComboBox2", provinces, true);
    affiliation_ = namedList(filters, "Edit4", {"中央企业", "地方企业", "其他"}, true);
    const std::pair<const char*, QWidget*> fields[] = {
        {"组织机构代码：", code_}, {"企业名称：", name_},   {"单位性质：", nature_},
        {"企业地址：", address_},  {"省：", province_},      {"隶属关系：", affiliation_},
    };
    // Six captioned filters fill a two-row grid: i / 3 gives the row and (i % 3) * 2 the caption
    // column, so i = 4 (省) lands in row 1 with its caption in column 2 and its field in column 3;
    // the status line spans row 2.
    for (int i = 0; i < 6; ++i) {
        f->addWidget(new QLabel(fields[i].first, filters), i / 3, (i % 3) * 2, Qt::AlignRight);
        f->addWidget(fields[i].second, i / 3, (i % 3) * 2 + 1);
    }
    status_ = new ListStatus(filters);
    f->addWidget(status_, 2, 0, 1, 6);

    auto* tools = new QHBoxLayout;
    auto* queryButton = namedButton(this, "BitBtn1", "查询");
    auto* customButton = namedButton(this, "BitBtn6", "自定义查询");
    auto* addButton = namedButton(this, "BitBtn2", "添加");
    auto* editButton = namedButton(this, "BitBtn3", "修改");
    auto* deleteButton = namedButton(this, "BitBtn4", "删除");
    auto* workbookButton = namedButton(this, "BitBtn5", "打印汇总表");
    auto* qrButton = namedButton(this, "BitBtn8", "生成二维码");
    auto* backButton = namedButton(this, "BitBtn7", "返回");
    for (auto* b : {queryButton, customButton, addButton, editButton, deleteButton, workbookButton, qrButton})
        tools->addWidget(b);
    tools->addStretch();
    tools->addWidget(backButton);
    // Custom search is offered only in the summary edition; its condition reaches the list through
    // applyCondition.
    customButton->setVisible(context_.settings.summaryEdition());

    grid_ = new RecordListGrid(this);
    grid_->setObjectName("DBGrid1");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filters);
    layout->addLayout(tools);
    layout->addWidget(grid_, 1);

    connect(queryButton, &QPushButton::clicked, this, guarded(prompter_, this, &TQIYEForm::query));
    connect(customButton, &QPushButton::clicked, this, [this] {
        openSearchWindow(this, context_.appDir, "tz_qiye", prompter_,
                         [this](const search::SqlCondition& condition, const QString&) {
                             runGuarded(prompter_, this, [&] { applyCondition(condition); });
                         });
    });
    connect(addButton, &QPushButton::clicked, this, [this] { runGuarded(prompter_, this, [this] { openEditor({}); }); });
    connect(editButton, &QPushButton::clicked, this, guarded(prompter_, this, &TQIYEForm::edit));
    connect(grid_, &RecordListGrid::rowDoubleClicked, this, guarded(prompter_, this, &TQIYEForm::edit));
    connect(deleteButton, &QPushButton::clicked, this, guarded(prompter_, this, &TQIYEForm::remove));
    connect(workbookButton, &QPushButton::clicked, this, [this] { emit summaryWorkbookRequested(selected_); });
    connect(qrButton, &QPushButton::clicked, this, [this] { emit qrLabelsRequested(selected_); });
    // The list's buttons and the editor's (handed on below) make the documents here.
    connect(this, &TQIYEForm::qrLabelsRequested, this,
            [this](const QString& code) {
                runGuarded(prompter_, this, [&] { makeLabelSheet(*documents_, code, prompter_); });
            });
    connect(this, &TQIYEForm::summaryWorkbookRequested, this, [this](const QString& code) {
        runGuarded(prompter_, this, [&] { makeSummaryWorkbook(*documents_, db_, code, prompter_); });
    });
    // While a document is being made, both list document buttons are off; they come back on when
    // the task stops.
    connect(documents_, &BackgroundTask::runningChanged, this, [workbookButton, qrButton](bool running) {
        workbookButton->setEnabled(!running);
        qrButton->setEnabled(!running);
    });
    connect(backButton, &QPushButton::clicked, this, &QDialog::close);
    // selected_ follows the first cell of the current row; showList also sets it after each fill,
    // so it holds the code of whichever row is current after a reload.
    connect(grid_, &RecordListGrid::currentRowChanged, this, [this](int row) { selected_ = grid_->cell(row, 0); });

    // The list is filled once on opening, with the filters as they were built.
    runGuarded(prompter_, this, [this] { refresh(); });
}

namespace {

// Column captions and widths for every fill except the one right after an editor save; the vector
// is static, so each call returns the same one.
const std::vector<GridColumn>& listColumns()
{
    static const std::vector<GridColumn> columns = {
        {"组织机构代码", 100}, {"企业名称", 150},     {"详细地址", 200},   {"企业性质", 100},
        {"经营业务类型", 100}, {"隶属关系", 100},     {"仓房总仓容", 90}, {"油罐总罐容", 90},
    };
    return columns;
}

// After an editor save the first six columns take these widths.
const std::vector<GridColumn>& columnsAfterEditorSave()
{
    static const std::vector<GridColumn> columns = {
        {"组织机构代码", 100}, {"企业名称", 200},     {"详细地址", 300},   {"企业性质", 100},
        {"经营业务类型", 100}, {"隶属关系", 200},     {"仓房总仓容", 90}, {"油罐总罐容", 90},
    };
    return columns;
}

} // namespace

void TQIYEForm::showList(const std::vector<GridColumn>& columns)
{
    // A stored search condition wins over the filter fields. The filters are read, trimmed, at the
    // time of the call, so filter edits made after a search do nothing until query clears search_.
    if (search_) {
        grid_->showRows(records::enterpriseList(db_, *search_), columns);
    } else {
        const records::EnterpriseFilter filter{
            trimmedStdString(code_->text()),          trimmedStdString(name_->text()),
            trimmedStdString(nature_->currentText()), trimmedStdString(address_->text()),
            trimmedStdString(province_->currentText()), trimmedStdString(affiliation_->currentText())};
        grid_->showRows(records::enterpriseList(db_, filter), columns);
    }
    // Both the selection and the status count come from the new rows; the status also notes
    // whether a search produced them.
    selected_ = grid_->cell(grid_->currentRow(), 0);
    status_->showCount(grid_->rowCount(), search_.has_value());
}

void TQIYEForm::query()
{
    // query drops any search so the filter fields apply again, while refresh keeps whichever
    // source was used last.
    search_.reset();
    showList(listColumns());
}

void TQIYEForm::refresh() { showList(listColumns()); }

void TQIYEForm::applyCondition(const search::SqlCondition& condition)
{
    search_ = condition;
    showList(listColumns());
}

void TQIYEForm::done(int result)
{
    // Closing the list first calls closeEditorsAbove; if that returns false, the list stays open.
    if (closeEditorsAbove(this))
        QDialog::done(result);
}

// A save refills the grid with the wider column set; the editor's finished signal later refreshes
// it with the normal widths.
void TQIYEForm::refreshAfterEditorSave() { showList(columnsAfterEditorSave()); }

void TQIYEForm::openEditor(const QString& target)
{
    auto* editor = new TQIYEEditForm(context_, db_, prompter_, target, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &TQIYEEditForm::saved, this, guarded(prompter_, this, &TQIYEForm::refreshAfterEditorSave));
    connect(editor, &QDialog::finished, this, guarded(prompter_, this, &TQIYEForm::refresh));
    connect(editor, &TQIYEEditForm::summaryWorkbookRequested, this, &TQIYEForm::summaryWorkbookRequested);
    connect(editor, &TQIYEEditForm::qrLabelsRequested, this, &TQIYEForm::qrLabelsRequested);
    // The editor's document buttons start out matching the task's current state and then follow
    // runningChanged; because the editor is the connection context, the link ends when the editor
    // deletes itself on close.
    editor->setDocumentsEnabled(!documents_->isRunning());
    connect(documents_, &BackgroundTask::runningChanged, editor,
            [editor](bool running) { editor->setDocumentsEnabled(!running); });
    editor->show();
}

void TQIYEForm::edit()
{
    // The check is on selected_, so edit refuses only when the current row's code is empty.
    if (selected_.isEmpty()) {
        prompter_.message(this, Icon::Error, records::kOperationTitle, "请选择需要修改的数据！");
        return;
    }
    openEditor(selected_);
}

void TQIYEForm::remove()
{
    // Delete reads the code straight from the grid's current row and asks twice. It refreshes the
    // list even after a failure, which is reported with the exception text; deleteEnterprise also
    // receives the program folder.
    const QString code = grid_->cell(grid_->currentRow(), 0);
    if (code.isEmpty()) {
        prompter_.warning(this, records::kOperationTitle, "请选择要删除的记录！");
        return;
    }
    if (!confirm(prompter_, this, "请确认是否删除企业信息和附带的库区、仓房、廒间、货位、油罐信息，编号为：" + code + "！"))
        return;
    if (!confirm(prompter_, this,
                 "请再次确认是否删除企业信息和附带的库区、仓房、廒间、货位、油罐信息，编号为：" + code + "！"))
        return;
    try {
        records::deleteEnterprise(db_, context_.appDir, code.toStdString());
    } catch (const std::exception& e) {
        prompter_.error(this, "错误", QString::fromStdString(e.what()));
    }
    refresh();
}

} // namespace veltora::ui
