#include "ui/reports/HzForm3_4.h"
#include "ui/common/Prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

} // namespace

THzForm3_4::THzForm3_4(db::Database& db, const shell::RunContext& run, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), run_(run), prompter_(prompter)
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

    connect(ComboBox01, &QComboBox::activated, this, &THzForm3_4::ComboBox01Change);
    connect(ComboBox02, &QComboBox::activated, this, &THzForm3_4::ComboBox02Change);
    connect(BitBtn3, &QPushButton::clicked, this, &THzForm3_4::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &THzForm3_4::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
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

void THzForm3_4::BitBtn3Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rows_ = reports::codeComparisonRows(
        db_, reports::codeComparisonFilter(run_.scope.hzjb, ComboBox01->currentText().toStdString(),
                                           ComboBox02->currentText().toStdString(),
                                           ComboBox03->currentText().toStdString()));
    AdvStringGrid1->setUpdatesEnabled(false);
    AdvStringGrid1->setRowCount(kFixedRows + std::max<int>(1, static_cast<int>(rows_.size())));
    for (int c = 0; c < reports::kCodeComparisonColumns; ++c)
        setCell(kFixedRows, c, {});
    int serial = 0;
    for (const auto& row : rows_) {
        const auto cells = reports::codeComparisonCells(row, serial + 1);
        for (int c = 0; c < reports::kCodeComparisonColumns; ++c)
            setCell(kFixedRows + serial, c, q(cells[static_cast<std::size_t>(c)]));
        ++serial;
    }
    AdvStringGrid1->resizeColumnsToContents();
    AdvStringGrid1->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

void THzForm3_4::BitBtn1Click()
{
    const auto& scope = run_.scope;
    const QString name = q(scope.sheng + scope.shi + scope.xian + run_.reportTitle) + "(" +
                         QDate::currentDate().toString("MM-dd") + ")";
    const QString file = prompter_.saveFile(this, "保存表格", "Excel文件(*.xlsx)", name, "xlsx");
    if (file.isEmpty())
        return;
    try {
        reports::writeCodeComparisonWorkbook(rows_, AdvStringGrid1->item(1, 0)->text().toStdString(),
                                             AdvStringGrid1->item(2, 0)->text().toStdString(), file.toStdString());
    } catch (const std::exception& e) {
        prompter_.error(this, "错误", QString::fromUtf8(e.what()));
        return;
    }
    prompter_.information(this, "提示", "保存成功！");
}

} // namespace veltora::ui
