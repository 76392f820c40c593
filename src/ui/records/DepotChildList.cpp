/*
 * The list dialog shared by warehouses and tanks, driven by a descriptor of captions, code tables,
 * grid columns, delete questions and the list and delete calls. "查询" collects the filters into
 * filter_, which each refresh passes to the list call. Row selection sets currentCode_ and
 * currentRegion_, which "修改", "删除" and a new editor use. A subclass's createEditor makes the
 * editor, which deletes itself on close. Every save and every close refreshes the list and emits
 * totalsChanged().
 */
#include "ui/records/DepotChildList.h"
#include "model/CodeLists.h"
#include "records/DepotChildren.h"
#include "shell/RunContext.h"
#include "ui/common/Prompter.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/TextConversions.h"
#include "ui/records/DepotChildEditor.h"
#include "ui/records/FormParts.h"
#include "ui/records/ListStatus.h"
#include "ui/records/RecordGrid.h"
#include "ui/records/RecordMessages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

// query() maps the photo filter by comparing text, so these strings must match the filter's items.
const QString kPhotoWith = QStringLiteral("已上传图片");
const QString kPhotoWithout = QStringLiteral("未上传图片");

} // namespace

DepotChildList::DepotChildList(const DepotChildListDescriptor& descriptor, shell::RunContext& ctx, db::Database& db,
                               Prompter& prompter, const QString& qyzzjgdm, const QString& kdbm, const QString& kdmc,
                               const std::optional<QString>& xzqhdm, QWidget* parent)
    : QDialog(parent), ctx_(ctx), db_(db), prompter_(prompter), qyzzjgdm_(qyzzjgdm), kdbm_(kdbm), kdmc_(kdmc),
      descriptor_(descriptor)
{
    // A region code passed in wins; otherwise it is read from the depot. currentRegion_ starts
    // from it.
    depotRegion_ = xzqhdm ? *xzqhdm
                          : toQString(records::depotRegionCode(db_, toStdString(qyzzjgdm), toStdString(kdbm)));
    currentRegion_ = depotRegion_;
    setObjectName(QString::fromLatin1(descriptor_.objectName));
    setWindowTitle(QString::fromUtf8(descriptor_.title));
    buildControls();
    // Only labels are added and no item is chosen at first, so query() filters by label text,
    // which is "" until a label is chosen.
    for (std::size_t i = 0; i < labelFilters_.size(); ++i) {
        for (const auto& item : model::codeList(db_, descriptor_.codeTables[i]))
            labelFilters_[i]->addItem(toQString(item.label));
        labelFilters_[i]->setCurrentIndex(-1);
    }
    refresh(false);
}

void DepotChildList::buildControls()
{
    auto* filters = new QGroupBox;
    auto* grid = new QGridLayout(filters);
    int column = 0;
    // Each control takes two grid cells, its label and itself, six cells to a row. Example: the
    // fourth control starts at column 6, giving row 1, cells 0 and 1, and caption index 3.
    auto add = [&](QWidget* control) {
        auto* label = new QLabel(QString::fromUtf8(descriptor_.filterCaptions[std::size_t(column / 2)]));
        label->setBuddy(control);
        grid->addWidget(label, column / 6, column % 6);
        grid->addWidget(control, column / 6, column % 6 + 1);
        column += 2;
    };
    add(codeFilter_ = named(new QLineEdit, "Edit1"));
    add(nameFilter_ = named(new QLineEdit, "Edit2"));
    const char* labelNames[] = {"ComboBox1", "ComboBox2", "ComboBox3"};
    for (std::size_t i = 0; i < labelFilters_.size(); ++i) {
        labelFilters_[i] = namedList(nullptr, labelNames[i], {}, true);
        labelFilters_[i]->setMinimumWidth(140);
        add(labelFilters_[i]);
    }
    photoFilter_ = namedList(nullptr, descriptor_.photoFilterName, {QString(), kPhotoWith, kPhotoWithout}, false);
    // Index 0 picks the empty first item, which query() maps to Photo::Any.
    photoFilter_->setCurrentIndex(descriptor_.photoFilterIndex);
    add(photoFilter_);
    status_ = new ListStatus;
    // After the six filter controls, column is 12, so the status line takes row 2 across all six
    // cells.
    grid->addWidget(status_, column / 6, 0, 1, 6);

    auto* tools = new QHBoxLayout;
    auto* queryButton = namedButton(nullptr, "BitBtn1", "查询");
    auto* addButton = namedButton(nullptr, "BitBtn2", "添加");
    auto* modifyButton = namedButton(nullptr, "BitBtn3", "修改");
    auto* deleteButton = namedButton(nullptr, "BitBtn4", "删除");
    auto* backButton = namedButton(nullptr, "BitBtn5", "返回");
    for (auto* b : {queryButton, addButton, modifyButton, deleteButton, backButton})
        tools->addWidget(b);
    tools->addStretch();

    grid_ = named(new RecordGrid, "DBGrid1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filters);
    layout->addLayout(tools);
    layout->addWidget(grid_, 1);
    resize(1000, 560);

    // Both clicks and keyboard moves update the current row.
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) { takeRow(row); });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int) { takeRow(row); });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, guarded(prompter_, this, &DepotChildList::modify));
    connect(queryButton, &QPushButton::clicked, this, guarded(prompter_, this, &DepotChildList::query));
    connect(addButton, &QPushButton::clicked, this, guarded(prompter_, this, &DepotChildList::add));
    connect(modifyButton, &QPushButton::clicked, this, guarded(prompter_, this, &DepotChildList::modify));
    connect(deleteButton, &QPushButton::clicked, this, guarded(prompter_, this, &DepotChildList::remove));
    connect(backButton, &QPushButton::clicked, this, &QDialog::accept);
}

void DepotChildList::refresh(bool clearRegion, bool deleted)
{
    // For the warehouse descriptor's seven captions, the code ends up in column 1 and the region
    // code in column 8, which takeRow reads.
    std::vector<GridColumn> columns{{QStringLiteral("库区名称"), 200}};
    for (const char* caption : descriptor_.gridCaptions)
        columns.push_back({QString::fromUtf8(caption), 100});
    if (deleted)
        columns[1].caption = QString::fromUtf8(descriptor_.codeCaptionAfterDelete);
    columns.push_back({"xzqhdm", 0});
    // filter_ is empty until the first "查询", so the list starts unfiltered.
    grid_->showRows(descriptor_.list(db_, toStdString(qyzzjgdm_), toStdString(kdbm_), filter_ ? &*filter_ : nullptr),
                    columns);
    status_->showCount(grid_->rowCount(), false);
    // After each refresh the first row becomes current. With no rows the code is cleared, and the
    // region too when clearRegion is set, so a new editor falls back to depotRegion_.
    if (grid_->rowCount() > 0) {
        takeRow(0);
        return;
    }
    currentCode_.clear();
    if (clearRegion)
        currentRegion_.clear();
}

void DepotChildList::takeRow(int row)
{
    // Out-of-range rows, such as -1 when the current cell is cleared, are ignored; they only clear
    // the selection when the grid is empty.
    if (row < 0 || row >= grid_->rowCount()) {
        if (grid_->rowCount() == 0)
            currentCode_.clear(), currentRegion_.clear();
        return;
    }
    currentCode_ = grid_->cell(row, 1);
    currentRegion_ = grid_->cell(row, 8);
}

void DepotChildList::edit(const QString& code)
{
    // The region of the current row is used, or the depot's region when that is empty.
    editor_ = createEditor(code, currentRegion_.isEmpty() ? depotRegion_ : currentRegion_);
    editor_->setAttribute(Qt::WA_DeleteOnClose);
    // Each save refreshes the list while the editor stays open.
    connect(editor_, &DepotChildEditor::saved, this, [this] {
        runGuarded(prompter_, this, [this] { refresh(true); });
        emit totalsChanged();
    });
    connect(editor_, &QDialog::finished, this, [this] {
        // Cleared first because the dialog deletes itself after closing.
        editor_ = nullptr;
        runGuarded(prompter_, this, [this] { refresh(true); });
        emit totalsChanged();
    });
    // open() shows the editor window-modal and returns at once.
    editor_->open();
}

void DepotChildList::query()
{
    records::DepotChildFilter f;
    f.code = toStdString(codeFilter_->text());
    f.name = toStdString(nameFilter_->text());
    f.type = toStdString(labelFilters_[0]->currentText());
    f.use = toStdString(labelFilters_[1]->currentText());
    f.state = toStdString(labelFilters_[2]->currentText());
    const QString photo = photoFilter_->currentText();
    f.photo = photo == kPhotoWith      ? records::DepotChildFilter::Photo::With
              : photo == kPhotoWithout ? records::DepotChildFilter::Photo::Without
                                       : records::DepotChildFilter::Photo::Any;
    // The filter is kept, so later refreshes, including those after saves, apply it again.
    filter_ = f;
    refresh(true);
}

void DepotChildList::add() { edit(QString()); }

void DepotChildList::done(int result)
{
    // The list stays open when closeEditorsAbove returns false.
    if (closeEditorsAbove(this))
        QDialog::done(result);
}

void DepotChildList::modify()
{
    if (currentCode_.isEmpty()) {
        prompter_.error(this, records::kOperationTitle, QString::fromUtf8(descriptor_.nothingChosen));
        return;
    }
    edit(currentCode_);
}

void DepotChildList::remove()
{
    if (currentCode_.isEmpty()) {
        prompter_.warning(this, records::kOperationTitle, QStringLiteral("请选择要删除的记录！"));
        return;
    }
    const QString code = currentCode_;
    // Each question is asked in order, with the code filled in, and any "no" stops before anything
    // is deleted.
    for (const char* question : descriptor_.deleteQuestions)
        if (!confirm(prompter_, this, QString::fromUtf8(question).arg(code)))
            return;
    try {
        descriptor_.remove(db_, ctx_.appDir, {toStdString(qyzzjgdm_), toStdString(kdbm_), toStdString(code)});
    } catch (const std::exception& e) {
        prompter_.error(this, QStringLiteral("错误"), QString::fromUtf8(e.what()));
        return;
    }
    // The region is kept, and the code column takes the caption used after a delete.
    refresh(false, true);
    emit totalsChanged();
}

} // namespace veltora::ui
