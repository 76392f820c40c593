/*
 * Shows the code comparison summary for a region the user picks in three cascading lists:
 * province, city and county. The lists are filled from reports::RegionChoices, with live queries
 * where the level allows it. 查询 counts and paginates the list on a BackgroundTask and hands the
 * pages to CodeComparisonModel. The grid then reads rows as they scroll into sight. 保存表格 writes
 * the shown list to CSV or xlsx on the same task. saving_ and closeAfterSave_ coordinate reject()
 * with the task's finished signal so the window never closes mid-save. shownRegion_, set by
 * showTitle, names both the title and the default file name.
 */
#include "ui/reports/HzForm3_4.h"
#include "reports/CodeComparisonFiles.h"
#include "reports/CodeComparisonPages.h"
#include "reports/SummaryLevel.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/FixedRows.h"
#include "ui/common/Prompter.h"
#include "ui/common/SlotGuard.h"
#include "ui/reports/CodeComparisonModel.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace veltora::ui {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

} // namespace

const QString THzForm3_4::kWhole = QStringLiteral("全部");

THzForm3_4::THzForm3_4(db::Database& db, const shell::RunContext& run, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), run_(run), prompter_(prompter), task_(new BackgroundTask(this, db)),
      model_(new CodeComparisonModel(db, this))
{
    setObjectName("HzForm3_4");
    setWindowTitle("代码对照汇总");
    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    auto* bar = new QHBoxLayout(panel);
    BitBtn1 = new QPushButton("保存表格", panel);
    BitBtn2 = new QPushButton("返  回", panel);
    BitBtn3 = new QPushButton("查询", panel);
    ComboBox01 = new QComboBox(panel);
    ComboBox02 = new QComboBox(panel);
    ComboBox03 = new QComboBox(panel);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2->setObjectName("BitBtn2");
    BitBtn3->setObjectName("BitBtn3");
    const std::pair<QComboBox*, const char*> boxes[] = {{ComboBox01, "ComboBox01"}, {ComboBox02, "ComboBox02"},
                                                        {ComboBox03, "ComboBox03"}};
    for (const auto& [box, name] : boxes) {
        box->setObjectName(name);
        // Fixed lists mean chosen() only ever returns a listed name or "".
        box->setEditable(false);
        box->setMinimumWidth(140);
    }
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn2);
    bar->addSpacing(20);
    bar->addWidget(new QLabel("省份", panel));
    bar->addWidget(ComboBox01);
    bar->addWidget(new QLabel("地市", panel));
    bar->addWidget(ComboBox02);
    bar->addWidget(new QLabel("县", panel));
    bar->addWidget(ComboBox03);
    bar->addWidget(BitBtn3);
    LabelRows = new QLabel(panel);
    LabelRows->setObjectName("LabelRows");
    bar->addWidget(LabelRows);
    progress_ = new QProgressBar(panel);
    progress_->setObjectName("PB");
    progress_->setRange(0, 1000);
    progress_->hide();
    bar->addWidget(progress_);
    bar->addStretch();

    AdvStringGrid1 = new QTableView(this);
    AdvStringGrid1->setObjectName("AdvStringGrid1");
    AdvStringGrid1->setModel(model_);
    AdvStringGrid1->horizontalHeader()->hide();
    // Widths follow the rows in sight only, so fitting them reads no page beyond.
    AdvStringGrid1->horizontalHeader()->setResizeContentsPrecision(0);
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(AdvStringGrid1);

    choices_ = reports::initialRegionChoices(db_, run_.scope);
    fill(ComboBox01, choices_.provinces, choices_.provinceEnabled, true);
    // Must follow the province fill: this rebuilds the city list, and through it the county list,
    // from the province now selected.
    ComboBox01Change();
    showTitle(reports::scopeName(run_.scope));
    // No list is shown yet, so this lays out only the heading rows and leaves the row count label
    // empty.
    layOutGrid();
    for (int c = 0; c < reports::kCodeComparisonColumns; ++c)
        AdvStringGrid1->setColumnWidth(c, 100);
    // Columns 3 up to the last-but-one are fitted now, while only the heading rows and the blank
    // placeholder exist, so no database page is read.
    for (int c = 3; c < reports::kCodeComparisonColumns - 1; ++c)
        AdvStringGrid1->resizeColumnToContents(c);
    // FixedRows pins the kFixedRows heading rows, the same four the model puts first.
    fixedRows_ = new FixedRows(AdvStringGrid1, kFixedRows);

    // activated fires only on the user's choice, so the programmatic clear and refill inside
    // fill() does not re-trigger the cascade.
    connect(ComboBox01, &QComboBox::activated, this, &THzForm3_4::ComboBox01Change);
    connect(ComboBox02, &QComboBox::activated, this, &THzForm3_4::ComboBox02Change);
    connect(BitBtn3, &QPushButton::clicked, this, &THzForm3_4::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &THzForm3_4::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(task_, &BackgroundTask::runningChanged, this, &THzForm3_4::setBusy);
    // std::exchange clears the flag, so a close asked during one save does not also close the
    // window after a later save.
    connect(task_, &BackgroundTask::finished, this, [this] {
        saving_ = false;
        if (std::exchange(closeAfterSave_, false))
            reject();
    });
    // Each scroll fits widths to the rows just brought into view.
    connect(AdvStringGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &THzForm3_4::fitColumnsToRowsInSight);
    connect(task_, &BackgroundTask::progressed, this, [this](double share) { progress_->setValue(int(share * 1000)); });
    connect(model_, &CodeComparisonModel::readFailed, this,
            [this](const std::exception_ptr& failure) { reportFailure(prompter_, this, failure); });
    setWindowState(windowState() | Qt::WindowMaximized);
}

// A list the level lets the user change offers 全部 first, and only once the
// list above it names a region.
void THzForm3_4::fill(QComboBox* box, const std::vector<std::string>& names, bool choice, bool enabled)
{
    box->clear();
    if (choice)
        box->addItem(kWhole, QString());
    if (!choice || enabled)
        for (const auto& name : names)
            box->addItem(q(name), q(name));
    // With choice false and no names the list is empty, so nothing is selected (-1).
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    // For example, with choice true but no region above, the list holds only 全部 and is disabled.
    box->setEnabled(choice && enabled);
}

// With no current entry, currentData() is invalid and yields "", treated as 全部.
std::string THzForm3_4::chosen(const QComboBox* box) { return box->currentData().toString().toStdString(); }

void THzForm3_4::ComboBox01Change()
{
    const std::string province = chosen(ComboBox01);
    // When the level fixes the city, the preset cities are listed with the list disabled;
    // otherwise the enabled list requires a chosen province.
    fill(ComboBox02, choices_.cityEnabled ? reports::citiesOfProvince(db_, province) : choices_.cities,
         choices_.cityEnabled, !province.empty());
    // Chained so the county list always matches the city list just rebuilt.
    ComboBox02Change();
}

void THzForm3_4::ComboBox02Change()
{
    const std::string city = chosen(ComboBox02);
    fill(ComboBox03,
         choices_.countyEnabled ? reports::countiesOfCity(db_, chosen(ComboBox01), city) : choices_.counties,
         choices_.countyEnabled, !city.empty());
}

void THzForm3_4::showTitle(const std::string& region)
{
    // Kept for BitBtn1Click, so a saved file is named after the list on screen, not after the
    // lists' current choices.
    shownRegion_ = region;
    QFont big = AdvStringGrid1->font();
    big.setPointSize(14);
    model_->setTitle(q(region + run_.reportTitle), q(run_.summaryUnitCaption), big);
}

// Spans and heights of the heading rows; a new list resets them.
void THzForm3_4::layOutGrid()
{
    AdvStringGrid1->clearSpans();
    // Rows 0–2 span every column so the title texts are centred over the whole grid; row 3 keeps
    // one heading per column.
    for (int r = 0; r < 3; ++r)
        AdvStringGrid1->setSpan(r, 0, 1, reports::kCodeComparisonColumns);
    const int heights[kFixedRows] = {50, 30, 30, 40};
    for (int r = 0; r < kFixedRows; ++r)
        AdvStringGrid1->setRowHeight(r, heights[r]);
    // filter() is unset until the first query result, so the count appears only once a list is
    // shown.
    LabelRows->setText(model_->filter() ? QString("共 %1 条").arg(model_->listedRows()) : QString());
}

bool THzForm3_4::isBusy() const { return task_->isRunning(); }

void THzForm3_4::reject()
{
    if (!saving_) {
        QDialog::reject();
        return;
    }
    const bool cancel = prompter_.question(this, "提示", "正在保存文件，是否取消保存？");
    // The save may have ended while the question was open.
    if (!saving_) {
        QDialog::reject();
        return;
    }
    // Without cancelling, the window still closes once the save ends, via closeAfterSave_. With
    // it, the task ends, finished clears saving_, and reject runs again and closes directly.
    if (cancel)
        task_->cancel();
    closeAfterSave_ = true;
}

// Widths only grow: a column fits the widest row seen in sight, and the
// serial numbers fit the largest of the list. A hidden grid would measure
// every row, so it waits until it is shown.
void THzForm3_4::fitColumnsToRowsInSight()
{
    if (!AdvStringGrid1->isVisible())
        return;
    // For 1204 listed rows this measures "1204  "; an empty list measures "1", so the column is
    // never narrower than one digit.
    const QString largest = QString::number(std::max<std::size_t>(1, model_->listedRows()));
    const int serial = AdvStringGrid1->fontMetrics().horizontalAdvance(largest + "  ") +
                       2 * AdvStringGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    const QAbstractItemView* view = AdvStringGrid1;
    for (int c = 0; c < reports::kCodeComparisonColumns; ++c) {
        const int wanted = std::max(view->sizeHintForColumn(c), c == 0 ? serial : 0);
        // Widths only widen, so scrolling back to short rows does not make columns jump.
        if (wanted > AdvStringGrid1->columnWidth(c))
            AdvStringGrid1->setColumnWidth(c, wanted);
    }
}

void THzForm3_4::setBusy(bool busy)
{
    BitBtn1->setEnabled(!busy);
    BitBtn3->setEnabled(!busy);
    // The bar is reset both at start and at end, so a new run begins from empty.
    progress_->setValue(0);
    progress_->setVisible(busy);
}

void THzForm3_4::BitBtn3Click()
{
    const std::string province = chosen(ComboBox01), city = chosen(ComboBox02), county = chosen(ComboBox03);
    const auto filter = reports::codeComparisonFilter(run_.scope.hzjb, province, city, county);
    // The whole summary scope is named as the scope; a part of it by its names.
    bool whole = true;
    // The scope counts as whole only when no enabled list names a region. A disabled list with a
    // fixed name leaves it whole, because that name is already part of the scope.
    for (const QComboBox* box : {ComboBox01, ComboBox02, ComboBox03})
        whole = whole && !(box->isEnabled() && !chosen(box).empty());
    // For example, an enabled province list set to a province, with city and county at 全部, gives
    // the region as the province name followed by two empty strings.
    const std::string region = whole ? reports::scopeName(run_.scope) : province + city + county;
    task_->start(
        BackgroundTask::Kind::ReadsOnly,
        [filter](db::Database& db, const TaskControl& control) {
            // The filter was captured by value when the query started, so changing the lists while
            // it runs does not change what is counted.
            return reports::paginateCodeComparison(db, filter, CodeComparisonModel::kPageRows,
                                                   [&control](double share) { control.progress(share); });
        },
        [this, region](reports::CodeComparisonPages pages) {
            showTitle(region);
            model_->show(std::move(pages));
            // layOutGrid runs after show() because the model reset brings new rows whose spans and
            // heights must be set again, and the row count label needs the new total.
            layOutGrid();
            fitColumnsToRowsInSight();
            fixedRows_->refresh();
            emit queryShown();
        },
        [this](const std::exception_ptr& failure) { reportFailure(prompter_, this, failure); });
}

void THzForm3_4::BitBtn1Click()
{
    // The default name is the shown title followed by the current month and day as MM-dd in
    // brackets.
    const QString name = q(shownRegion_ + run_.reportTitle) + "(" + QDate::currentDate().toString("MM-dd") + ")";
    const QString file =
        prompter_.saveFile(this, "保存表格", "Excel文件(*.xlsx);;CSV文件(*.csv)", name, "xlsx");
    if (file.isEmpty())
        return;
    // saving_ takes start's result, so reject() only asks about a save that this call reports as
    // started.
    saving_ = task_->start(
        BackgroundTask::Kind::SavesFile,
        [filter = model_->filter(), title = shownRegion_ + run_.reportTitle, unit = run_.summaryUnitCaption,
         csv = file.endsWith(".csv", Qt::CaseInsensitive),
         target = file.toStdString()](db::Database& db, const TaskControl& control) {
            // Before any list is shown, the file holds the headings alone.
            auto write = [&](auto& out) {
                if (filter)
                    reports::writeCodeComparison(db, *filter, out, [&control](double share) { control.progress(share); });
                else
                    out.commit();
            };
            // Only a .csv suffix, in any case, chooses CSV; every other name gets a workbook.
            if (csv) {
                reports::CodeComparisonCsv out(target);
                write(out);
            } else {
                reports::CodeComparisonWorkbook out(target, title, unit);
                write(out);
            }
        },
        [this] { prompter_.information(this, "提示", "保存成功！"); },
        [this](const std::exception_ptr& failure) { reportFailure(prompter_, this, failure); });
}

} // namespace veltora::ui
