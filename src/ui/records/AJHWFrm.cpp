/*
 * Edits the bays of one warehouse and the cargo positions of the chosen bay, using two grids that
 * each have three fields and a save and a delete button. Taking a bay row loads its fields,
 * queries its positions into the second grid and takes the first of them. Taking a position row
 * loads only the position fields. Loading, saving and deleting end by calling remember(), which
 * snapshots the six field texts as the saved state. saveChanges() compares the fields against that
 * snapshot and saves only the side whose texts were typed over.
 */
#include "ui/records/AJHWFrm.h"
#include "records/CodeChecks.h"
#include "ui/common/GbkLineEdit.h"
#include "ui/common/Prompter.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/TextConversions.h"
#include "ui/records/FormParts.h"
#include "ui/records/RecordMessages.h"
#include "ui/records/RecordGrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

// Title of the success and selection prompts; save failures use their own title.
const QString kTitle = QStringLiteral("操作提示");

// takeBay reads cells by position (1 name, 2 code, 3 remark), so reordering these columns changes
// what it loads; the static list is built once on first call.
const std::vector<GridColumn>& bayColumns()
{
    static const std::vector<GridColumn> columns = {
        {"ID", 0}, {QStringLiteral("廒间名称"), 100}, {QStringLiteral("廒间编号"), 150}, {QStringLiteral("备注"), 150}};
    return columns;
}

// takePosition reads cells by position (2 name, 3 code, 4 remark); column 1 holds the bay code.
const std::vector<GridColumn>& positionColumns()
{
    static const std::vector<GridColumn> columns = {{"ID", 0},
                                                    {QStringLiteral("廒间编号"), 100},
                                                    {QStringLiteral("货位名称"), 100},
                                                    {QStringLiteral("货位编号"), 150},
                                                    {QStringLiteral("备注"), 150}};
    return columns;
}

} // namespace

TAJHWForm::TAJHWForm(shell::RunContext&, db::Database& db, Prompter& prompter, const QString& qyzzjgdm,
                     const QString& kdbm, const QString& cfbm, QWidget* parent)
    : EditorDialog(prompter, parent), db_(db), prompter_(prompter), warehouse_{toStdString(qyzzjgdm), toStdString(kdbm), toStdString(cfbm)}
{
    setObjectName(QStringLiteral("AJHWForm"));
    setWindowTitle(QStringLiteral("廒间货位"));
    buildControls();
    // Unless all three codes are given, both grids stay empty.
    if (!qyzzjgdm.isEmpty() && !kdbm.isEmpty() && !cfbm.isEmpty()) {
        refreshBays();
        if (DBGrid1->rowCount() > 0)
            takeBay(0);
    }
    // Also covers the case with no bay loaded, so the initial (possibly empty) fields count as
    // saved.
    remember();
}

void TAJHWForm::buildControls()
{
    // The grid is assigned through the reference, so DBGrid1 and DBGrid2 exist before the
    // connections below. Each label is the buddy of its field, and the panel's two buttons sit
    // right-aligned under the fields.
    auto panel = [this](const char* title, RecordGrid*& grid, const char* gridName,
                        std::initializer_list<std::pair<const char*, GbkLineEdit*>> edits, QPushButton* save,
                        QPushButton* remove) {
        auto* box = new QGroupBox(QString::fromUtf8(title));
        auto* layout = new QVBoxLayout(box);
        grid = named(new RecordGrid, gridName);
        layout->addWidget(grid, 1);
        auto* fields = new QGridLayout;
        int row = 0;
        for (auto [caption, edit] : edits) {
            auto* label = new QLabel(QString::fromUtf8(caption));
            label->setBuddy(edit);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            fields->addWidget(label, row, 0);
            fields->addWidget(edit, row, 1);
            ++row;
        }
        layout->addLayout(fields);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(save);
        buttons->addWidget(remove);
        layout->addLayout(buttons);
        return box;
    };
    Edit1 = named(new GbkLineEdit(50, KeyFilter::any()), "Edit1");
    Edit2 = named(new GbkLineEdit(3, KeyFilter::digits()), "Edit2");
    Edit3 = named(new GbkLineEdit(255, KeyFilter::any()), "Edit3");
    Edit4 = named(new GbkLineEdit(0, KeyFilter::any()), "Edit4");
    Edit5 = named(new GbkLineEdit(2, KeyFilter::digits()), "Edit5");
    Edit6 = named(new GbkLineEdit(0, KeyFilter::any()), "Edit6");
    BitBtn1 = named(new QPushButton(QStringLiteral("保存廒间信息")), "BitBtn1");
    BitBtn4 = named(new QPushButton(QStringLiteral("删除廒间信息")), "BitBtn4");
    BitBtn3 = named(new QPushButton(QStringLiteral("保存货位信息")), "BitBtn3");
    BitBtn2 = named(new QPushButton(QStringLiteral("删除货位信息")), "BitBtn2");
    BitBtn5 = named(new QPushButton(QStringLiteral("返回")), "BitBtn5");

    auto* panels = new QHBoxLayout;
    panels->addWidget(panel("廒间信息一览", DBGrid1, "DBGrid1",
                            {{"廒间名称：", Edit1}, {"廒间编号：", Edit2}, {"备注：", Edit3}}, BitBtn1, BitBtn4));
    panels->addWidget(panel("货位信息一览", DBGrid2, "DBGrid2",
                            {{"货位名称：", Edit4}, {"货位编号：", Edit5}, {"备注：", Edit6}}, BitBtn3, BitBtn2));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BitBtn5);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panels, 1);
    layout->addLayout(bottom);
    // Turned off so that pressing Enter in a field does not press a dialog button.
    for (auto* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5})
        b->setAutoDefault(false);
    resize(1000, 480);

    connect(DBGrid1, &QTableWidget::cellClicked, this,
            [this](int row, int) { runGuarded(prompter_, this, [&] { takeBay(row); }); });
    connect(DBGrid2, &QTableWidget::cellClicked, this,
            [this](int row, int) { runGuarded(prompter_, this, [&] { takePosition(row); }); });
    // The save handlers return bool for saveChanges, so the clicks reach them through lambdas,
    // while the delete handlers go straight to guarded.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded(prompter_, this, [this] { BitBtn1Click(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, guarded(prompter_, this, &TAJHWForm::BitBtn4Click));
    connect(BitBtn3, &QPushButton::clicked, this, [this] { runGuarded(prompter_, this, [this] { BitBtn3Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, guarded(prompter_, this, &TAJHWForm::BitBtn2Click));
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::accept);
    // Codes are checked as soon as their field is left.
    const auto checkWhenLeft = [this](QLineEdit* edit, records::CheckResult (*check)(const std::string&)) {
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, check] {
            if (auto failure = check(toStdString(edit->text())))
                showFailure(prompter_, this, *failure);
        });
    };
    checkWhenLeft(Edit2, records::checkBayCode);
    checkWhenLeft(Edit5, records::checkPositionCode);
}

void TAJHWForm::refreshBays() { DBGrid1->showRows(records::listBays(db_, warehouse_), bayColumns()); }

void TAJHWForm::refreshPositions()
{
    // Queries by positionsBay_, not currentBay_; after a bay is deleted both are cleared, so the
    // position grid is queried with an empty bay.
    DBGrid2->showRows(records::listPositions(db_, warehouse_, toStdString(positionsBay_)), positionColumns());
}

// A bay becomes current with its fields, its positions and its first position.
void TAJHWForm::takeBay(int row)
{
    // Out-of-range rows are ignored, so a click or a lookup that misses changes nothing.
    if (row < 0 || row >= DBGrid1->rowCount())
        return;
    DBGrid1->selectRow(row);
    currentBay_ = DBGrid1->cell(row, 2);
    Edit1->setText(DBGrid1->cell(row, 1));
    Edit2->setText(currentBay_);
    Edit3->setText(DBGrid1->cell(row, 3));
    positionsBay_ = currentBay_;
    refreshPositions();
    // Cleared before the first position is taken, so a bay without positions leaves the position
    // fields and currentPosition_ empty, and the position delete refuses.
    clearPosition();
    if (DBGrid2->rowCount() > 0)
        takePosition(0);
    // Snapshots the fields just loaded, so they do not count as typed changes.
    remember();
}

void TAJHWForm::takePosition(int row)
{
    if (row < 0 || row >= DBGrid2->rowCount())
        return;
    DBGrid2->selectRow(row);
    currentPosition_ = DBGrid2->cell(row, 3);
    Edit4->setText(DBGrid2->cell(row, 2));
    Edit5->setText(currentPosition_);
    Edit6->setText(DBGrid2->cell(row, 4));
    remember();
}

void TAJHWForm::clearBay()
{
    DBGrid1->clearSelection();
    // Clearing the current item as well removes the current cell, not just the highlight.
    DBGrid1->setCurrentItem(nullptr);
    currentBay_.clear();
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
}

void TAJHWForm::clearPosition()
{
    DBGrid2->clearSelection();
    DBGrid2->setCurrentItem(nullptr);
    currentPosition_.clear();
    Edit4->clear();
    Edit5->clear();
    Edit6->clear();
}

void TAJHWForm::remember()
{
    rememberedBay_ = bayTexts();
    rememberedPosition_ = positionTexts();
    markSaved();
}

QStringList TAJHWForm::bayTexts() const { return {Edit1->text(), Edit2->text(), Edit3->text()}; }

QStringList TAJHWForm::positionTexts() const { return {Edit4->text(), Edit5->text(), Edit6->text()}; }

// "保存" of the closing question: the position first, since saving a bay
// shows that bay's positions in place of the typed one.
bool TAJHWForm::saveChanges()
{
    // This must be taken before the position is saved, because BitBtn3Click reaches takePosition,
    // whose remember() resets rememberedBay_ to the current bay texts. If the user typed a new bay
    // name and a new position name, checking afterwards would see the bay as unchanged and skip
    // its save.
    const bool bayChanged = bayTexts() != rememberedBay_;
    if (positionTexts() != rememberedPosition_ && !BitBtn3Click())
        return false;
    if (bayChanged && !BitBtn1Click())
        return false;
    saveFinished();
    return true;
}

bool TAJHWForm::BitBtn1Click()
{
    // Name and code are checked together; a failure stops the save before the database is touched.
    if (auto failure = records::checkBayFields(toStdString(Edit1->text()), toStdString(Edit2->text()))) {
        showFailure(prompter_, this, *failure);
        return false;
    }
    // Only the code is trimmed; it serves both for the save and for finding the row again, while
    // name and remark are saved as typed.
    const QString code = Edit2->text().trimmed();
    try {
        records::saveBay(db_, warehouse_, toStdString(code), toStdString(Edit1->text()), toStdString(Edit3->text()));
    } catch (const std::exception& e) {
        prompter_.error(this, QStringLiteral("错误"), QString::fromUtf8(e.what()));
        return false;
    }
    prompter_.warning(this, kTitle, QStringLiteral("数据保存成功！"));
    refreshBays();
    // The saved bay stays the current one.
    for (int row = 0; row < DBGrid1->rowCount(); ++row)
        if (DBGrid1->cell(row, 2) == code)
            takeBay(row);
    return true;
}

void TAJHWForm::BitBtn4Click()
{
    // currentBay_ is set only by taking a grid row, so a typed but unsaved code cannot be deleted.
    if (currentBay_.isEmpty()) {
        prompter_.error(this, kTitle, QStringLiteral("请选择要删除的廒间信息"));
        return;
    }
    if (!confirm(prompter_, this, QStringLiteral("请确认是否删除廒间信息和附带的货位信息，编号为：%1！").arg(currentBay_))
        || !confirm(prompter_, this,
                    QStringLiteral("请再次确认是否删除廒间信息和附带的货位信息，编号为：%1！").arg(currentBay_)))
        return;
    // Errors from the delete are not caught here; the click reaches this method through guarded.
    records::deleteBay(db_, warehouse_, toStdString(currentBay_));
    refreshBays();
    clearBay();
    // Cleared before the refresh, so the position grid no longer shows the deleted bay's
    // positions.
    positionsBay_.clear();
    refreshPositions();
    clearPosition();
    remember();
}

bool TAJHWForm::BitBtn3Click()
{
    // The position belongs to currentBay_, the bay taken from the grid, not to the text in the bay
    // code field.
    if (auto failure = records::checkPositionFields(toStdString(currentBay_), toStdString(Edit4->text()), toStdString(Edit5->text()))) {
        showFailure(prompter_, this, *failure);
        return false;
    }
    const QString code = Edit5->text().trimmed();
    try {
        records::savePosition(db_, warehouse_, toStdString(currentBay_), toStdString(code), toStdString(Edit4->text()),
                              toStdString(Edit6->text()));
    } catch (const std::exception& e) {
        prompter_.error(this, QStringLiteral("错误"), QString::fromUtf8(e.what()));
        return false;
    }
    prompter_.warning(this, kTitle, QStringLiteral("数据保存成功！"));
    refreshPositions();
    for (int row = 0; row < DBGrid2->rowCount(); ++row)
        if (DBGrid2->cell(row, 3) == code)
            takePosition(row);
    return true;
}

void TAJHWForm::BitBtn2Click()
{
    if (currentPosition_.isEmpty()) {
        prompter_.error(this, kTitle, QStringLiteral("请选择要删除的货位信息"));
        return;
    }
    // Positions need only one confirmation, whereas bays ask twice.
    if (!confirm(prompter_, this, QStringLiteral("请确认是否删除货位信息，编号为：%1！").arg(currentPosition_)))
        return;
    // Uses currentBay_, which takeBay keeps equal to positionsBay_, so the grid's bay and the
    // deleted row's bay agree.
    records::deletePosition(db_, warehouse_, toStdString(currentBay_), toStdString(currentPosition_));
    refreshPositions();
    clearPosition();
    remember();
}

} // namespace veltora::ui
