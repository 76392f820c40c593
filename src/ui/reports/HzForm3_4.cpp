#include "ui/reports/HzForm3_4.h"
#include "reports/SummaryLevel.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/FixedRows.h"
#include "ui/common/Prompter.h"
#include "ui/common/SlotGuard.h"

#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

} // namespace

THzForm3_4::THzForm3_4(db::Database& db, const shell::RunContext& run, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), run_(run), prompter_(prompter), task_(new BackgroundTask(this, db))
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
    progress_ = new QProgressBar(panel);
    progress_->setObjectName("PB");
    progress_->setRange(0, 0);
    progress_->hide();
    bar->addWidget(progress_);
    bar->addStretch();

    AdvStringGrid1 = new QTableWidget(kFixedRows + 1, reports::kCodeComparisonColumns, this);
    AdvStringGrid1->setObjectName("AdvStringGrid1");
    AdvStringGrid1->horizontalHeader()->hide();
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(AdvStringGrid1);

    const auto choices = reports::initialRegionChoices(db_, run_.scope);
    fill(ComboBox01, choices.provinces);
    fill(ComboBox02, choices.cities);
    fill(ComboBox03, choices.counties);
    ComboBox01->setEnabled(choices.provinceEnabled);
    ComboBox02->setEnabled(choices.cityEnabled);
    ComboBox03->setEnabled(choices.countyEnabled);
    buildHeader();
    fixedRows_ = new FixedRows(AdvStringGrid1, kFixedRows);

    connect(ComboBox01, &QComboBox::activated, this, &THzForm3_4::ComboBox01Change);
    connect(ComboBox02, &QComboBox::activated, this, &THzForm3_4::ComboBox02Change);
    connect(BitBtn3, &QPushButton::clicked, this, &THzForm3_4::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &THzForm3_4::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // A query's rows still go into the grid after its run has ended.
    connect(task_, &BackgroundTask::finished, this, [this] {
        if (!filling_)
            setBusy(false);
    });
    setWindowState(windowState() | Qt::WindowMaximized);
}

void THzForm3_4::fill(QComboBox* box, const std::vector<std::string>& names)
{
    box->clear();
    for (const auto& name : names)
        box->addItem(q(name));
    box->setCurrentIndex(names.empty() ? -1 : 0);
}

void THzForm3_4::setCell(int row, int column, const QString& text)
{
    auto* item = AdvStringGrid1->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        AdvStringGrid1->setItem(row, column, item);
    }
    item->setText(text);
}

void THzForm3_4::buildHeader()
{
    const int columns = reports::kCodeComparisonColumns;
    const auto& scope = run_.scope;
    for (int r = 0; r < 3; ++r)
        AdvStringGrid1->setSpan(r, 0, 1, columns);
    setCell(0, 0, {});
    setCell(1, 0, q(scope.sheng + scope.shi + scope.xian + run_.reportTitle));
    setCell(2, 0, q(run_.summaryUnitCaption));
    for (int c = 0; c < columns; ++c)
        setCell(3, c, q(reports::codeComparisonHeadings()[static_cast<std::size_t>(c)]));
    QFont big = AdvStringGrid1->font();
    big.setPointSize(14);
    for (int r = 0; r < kFixedRows; ++r) {
        auto* item = AdvStringGrid1->item(r, 0);
        item->setTextAlignment(Qt::AlignCenter);
        item->setBackground(Qt::white);
        item->setForeground(Qt::black);
        if (r < 2)
            item->setFont(big);
        AdvStringGrid1->setRowHeight(r, 30);
    }
    for (int c = 0; c < columns; ++c)
        AdvStringGrid1->item(3, c)->setTextAlignment(Qt::AlignCenter);
    AdvStringGrid1->setRowHeight(0, 50);
    AdvStringGrid1->setRowHeight(3, 40);
    for (int c = 0; c < 3; ++c)
        AdvStringGrid1->setColumnWidth(c, 100);
    for (int c = 3; c < columns - 1; ++c)
        AdvStringGrid1->resizeColumnToContents(c);
}

void THzForm3_4::ComboBox01Change()
{
    fill(ComboBox02, reports::citiesOfProvince(db_, ComboBox01->currentText().toStdString()));
    ComboBox02Change();
}

void THzForm3_4::ComboBox02Change()
{
    fill(ComboBox03, reports::countiesOfCity(db_, ComboBox01->currentText().toStdString(),
                                             ComboBox02->currentText().toStdString()));
}

bool THzForm3_4::isBusy() const { return task_->isRunning() || filling_; }

void THzForm3_4::setBusy(bool busy)
{
    BitBtn1->setEnabled(!busy);
    BitBtn3->setEnabled(!busy);
    progress_->setVisible(busy);
}

void THzForm3_4::BitBtn3Click()
{
    const auto filter = reports::codeComparisonFilter(run_.scope.hzjb, ComboBox01->currentText().toStdString(),
                                                      ComboBox02->currentText().toStdString(),
                                                      ComboBox03->currentText().toStdString());
    setBusy(true);
    task_->start(
        BackgroundTask::Kind::ReadsOnly,
        [filter](db::Database& db, const TaskControl& control) {
            Found found{reports::codeComparisonRows(db, filter), {}};
            found.cells.reserve(found.rows.size());
            int serial = 0;
            for (const auto& row : found.rows) {
                control.progress(double(serial) / double(found.rows.size()));
                QStringList cells;
                for (const auto& cell : reports::codeComparisonCells(row, ++serial))
                    cells << q(cell);
                found.cells.push_back(std::move(cells));
            }
            return found;
        },
        [this](Found found) {
            filling_ = true;
            rows_ = std::make_shared<const std::vector<reports::CodeComparisonRow>>(std::move(found.rows));
            cells_ = std::move(found.cells);
            AdvStringGrid1->setRowCount(kFixedRows + std::max<int>(1, static_cast<int>(cells_.size())));
            for (int c = 0; c < reports::kCodeComparisonColumns; ++c)
                setCell(kFixedRows, c, {});
            fillFrom(0);
        },
        [this](const std::exception_ptr& failure) { reportFailure(prompter_, this, failure); });
}

// Puts the found rows into the grid a slice at a time, so the window keeps
// repainting between slices however many rows were found.
void THzForm3_4::fillFrom(std::size_t first)
{
    constexpr qint64 kSliceMilliseconds = 30;
    QElapsedTimer slice;
    slice.start();
    std::size_t row = first;
    for (; row < cells_.size() && !slice.hasExpired(kSliceMilliseconds); ++row)
        for (int c = 0; c < reports::kCodeComparisonColumns; ++c)
            setCell(kFixedRows + static_cast<int>(row), c, cells_[row][c]);
    if (row < cells_.size())
        QTimer::singleShot(0, this, [this, row] { fillFrom(row); });
    else
        QTimer::singleShot(0, this, &THzForm3_4::showFilled);
}

// The widths follow the contents in a turn of their own, after the last slice.
void THzForm3_4::showFilled()
{
    cells_.clear();
    AdvStringGrid1->resizeColumnsToContents();
    fixedRows_->refresh();
    filling_ = false;
    setBusy(false);
    emit queryShown();
}

void THzForm3_4::BitBtn1Click()
{
    const QString name = q(reports::scopeName(run_.scope) + run_.reportTitle) + "(" +
                         QDate::currentDate().toString("MM-dd") + ")";
    const QString file = prompter_.saveFile(this, "保存表格", "Excel文件(*.xlsx)", name, "xlsx");
    if (file.isEmpty())
        return;
    setBusy(true);
    task_->start(
        BackgroundTask::Kind::Writes,
        [rows = rows_, title = AdvStringGrid1->item(1, 0)->text().toStdString(),
         unit = AdvStringGrid1->item(2, 0)->text().toStdString(),
         target = file.toStdString()](db::Database&, const TaskControl&) {
            reports::writeCodeComparisonWorkbook(*rows, title, unit, target);
        },
        [this] { prompter_.information(this, "提示", "保存成功！"); },
        [this](const std::exception_ptr& failure) { reportFailure(prompter_, this, failure); });
}

} // namespace veltora::ui
