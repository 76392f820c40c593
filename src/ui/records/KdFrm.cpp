/*
 * Lists one enterprise's depots in a grid, selected either by the filter fields or by a custom
 * search condition held in search_, and opens the depot editor to add or edit. selected_ follows
 * the grid's current row, reading column 2, the depot code, and feeds edit and remove. Each editor
 * is deleted when it closes; its saved signal refreshes the list and emits depotsChanged, and its
 * finished signal refreshes the list again. Deleting asks twice before calling
 * records::deleteDepot.
 */
#include "ui/records/KdFrm.h"
#include "records/Depot.h"
#include "records/RecordLists.h"
#include "shell/RunContext.h"
#include "ui/common/EditorDialog.h"
#include "ui/common/SlotGuard.h"
#include "ui/records/FormParts.h"
#include "ui/records/KdEditFrm.h"
#include "ui/records/ListStatus.h"
#include "ui/records/RecordListGrid.h"
#include "ui/records/DepotChildLists.h"
#include "ui/records/RecordMessages.h"
#include "ui/records/SearchForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

// Maps the list's text to a filter; the empty first entry, or any other text, means no image
// filter.
records::ImageFilter imageFilter(const QComboBox* box)
{
    if (box->currentText() == "已上传")
        return records::ImageFilter::Uploaded;
    if (box->currentText() == "未上传")
        return records::ImageFilter::Missing;
    return records::ImageFilter::Any;
}

// Column order matters: index 2, the depot code, is what selected_ reads.
const std::vector<GridColumn> kColumns = {{"库区名称", 200},       {"组织机构代码", 100},   {"库区编码", 100},
                                          {"详细地址", 150},       {"库区平面示意图", 150}, {"主要出入口照片", 150}};

} // namespace

TKdForm::TKdForm(shell::RunContext& context, db::Database& db, Prompter& prompter, const QString& enterprise,
                 QWidget* parent)
    : QDialog(parent), context_(context), db_(db), prompter_(prompter), enterprise_(enterprise)
{
    setObjectName("KdForm");
    setWindowTitle("库区信息查询");
    resize(960, 560);

    auto* filters = new QGroupBox("库区信息查询", this);
    auto* f = new QGridLayout(filters);
    code_ = namedEdit(filters, "Edit1", 3, KeyFilter::digits());
    name_ = namedEdit(filters, "Edit2", 127);
    address_ = namedEdit(filters, "Edit3", 127);
    // The empty first entry stands for "no filter", and index 0 selects it.
    sketchFilter_ = namedList(filters, "ComboBox2", {"", "已上传", "未上传"}, false);
    photoFilter_ = namedList(filters, "ComboBox1", {"", "已上传", "未上传"}, false);
    sketchFilter_->setCurrentIndex(0);
    photoFilter_->setCurrentIndex(0);
    const std::pair<const char*, QWidget*> fields[] = {
        {"库区编码：", code_},           {"库区名称：", name_},          {"库区地址：", address_},
        {"库区平面示意图：", sketchFilter_}, {"主要入口照片：", photoFilter_},
    };
    // Spreads five fields over a three-pair grid: row i/3, caption column (i%3)*2. For example,
    // i=3 goes to row 1, column 0, and i=4 to row 1, column 2. The status bar then takes row 2
    // across all six columns.
    for (int i = 0; i < 5; ++i) {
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
    auto* backButton = namedButton(this, "BitBtn5", "返回");
    for (auto* b : {queryButton, customButton, addButton, editButton, deleteButton})
        tools->addWidget(b);
    tools->addStretch();
    tools->addWidget(backButton);
    // Custom search is offered only in the summary edition.
    customButton->setVisible(context_.settings.summaryEdition());

    grid_ = new RecordListGrid(this);
    grid_->setObjectName("DBGrid1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filters);
    layout->addLayout(tools);
    layout->addWidget(grid_, 1);

    connect(queryButton, &QPushButton::clicked, this, guarded(prompter_, this, &TKdForm::query));
    // The search window works on tz_kudian; its chosen condition goes to applyCondition, and the
    // second argument is not used.
    connect(customButton, &QPushButton::clicked, this, [this] {
        openSearchWindow(this, context_.appDir, "tz_kudian", prompter_,
                         [this](const search::SqlCondition& condition, const QString&) {
                             runGuarded(prompter_, this, [&] { applyCondition(condition); });
                         });
    });
    connect(addButton, &QPushButton::clicked, this, guarded(prompter_, this, &TKdForm::add));
    connect(editButton, &QPushButton::clicked, this, guarded(prompter_, this, &TKdForm::edit));
    connect(grid_, &RecordListGrid::rowDoubleClicked, this, guarded(prompter_, this, &TKdForm::edit));
    connect(deleteButton, &QPushButton::clicked, this, guarded(prompter_, this, &TKdForm::remove));
    connect(backButton, &QPushButton::clicked, this, &QDialog::close);
    // Keeps selected_ on the code of whichever row becomes current.
    connect(grid_, &RecordListGrid::currentRowChanged, this, [this](int row) { selected_ = grid_->cell(row, 2); });

    // Fills the list once at construction, guarded like the button handlers.
    runGuarded(prompter_, this, [this] { query(); });
}

void TKdForm::query()
{
    // Dropping search_ makes showList go back to the filter fields.
    search_.reset();
    showList();
}

void TKdForm::applyCondition(const search::SqlCondition& condition)
{
    search_ = condition;
    showList();
}

void TKdForm::refresh() { showList(); }

void TKdForm::done(int result)
{
    // The dialog closes only when closeEditorsAbove reports success; otherwise it stays open.
    if (closeEditorsAbove(this))
        QDialog::done(result);
}

void TKdForm::showList()
{
    if (search_) {
        grid_->showRows(records::depotList(db_, enterprise_.toStdString(), *search_), kColumns);
    } else {
        records::DepotFilter filter;
        filter.kdbm = trimmedText(code_);
        filter.kdmc = trimmedText(name_);
        filter.xxdz = trimmedText(address_);
        filter.sketch = imageFilter(sketchFilter_);
        filter.photo = imageFilter(photoFilter_);
        grid_->showRows(records::depotList(db_, enterprise_.toStdString(), filter), kColumns);
    }
    // Re-read after every reload, because the rows and the current row may have changed.
    selected_ = grid_->cell(grid_->currentRow(), 2);
    // The second argument tells the status whether the rows come from a custom search.
    status_->showCount(grid_->rowCount(), search_.has_value());
}

void TKdForm::openEditor(const QString& depot)
{
    auto* editor = new TKdEditForm(context_, db_, prompter_, enterprise_, depot, this);
    // Each editor deletes itself on close, so the list keeps no pointer to it.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &TKdEditForm::saved, this, [this] {
        runGuarded(prompter_, this, [this] { refresh(); });
        emit depotsChanged();
    });
    // Also refreshes when the editor closes without saving.
    connect(editor, &QDialog::finished, this, guarded(prompter_, this, &TKdForm::refresh));
    openDepotChildListsOnRequest(editor, context_, db_, prompter_);
    // open() shows the editor window-modal and returns at once; the list reacts through the
    // connections above.
    editor->open();
}

void TKdForm::add()
{
    if (enterprise_.isEmpty()) {
        prompter_.warning(this, records::kOperationTitle, "企业信息为空，请先添加企业信息或选择已有企业！");
        return;
    }
    openEditor({});
}

void TKdForm::edit()
{
    // Editing needs both an enterprise and a selected depot code.
    if (enterprise_.isEmpty() || selected_.isEmpty()) {
        prompter_.warning(this, records::kOperationTitle, "请选择已有库区！");
        return;
    }
    openEditor(selected_);
}

void TKdForm::remove()
{
    const QString depot = selected_;
    if (depot.isEmpty()) {
        prompter_.warning(this, records::kOperationTitle, "请选择要删除的记录！");
        return;
    }
    // Two confirmations are needed; declining either one deletes nothing.
    if (!confirm(prompter_, this,
                 "请确认是否删除该库区信息及其附带的油罐、仓房、廒间、货位信息，编号为：" + depot + "！"))
        return;
    if (!confirm(prompter_, this,
                 "请再次确认是是否删除该库区信息及其附带的油罐、仓房、廒间、货位信息，编号为：" + depot + "！"))
        return;
    try {
        records::deleteDepot(db_, context_.appDir, enterprise_.toStdString(), depot.toStdString());
    } catch (const std::exception& e) {
        prompter_.error(this, "错误", QString::fromStdString(e.what()));
    }
    refresh();
    emit depotsChanged();
}

} // namespace veltora::ui
