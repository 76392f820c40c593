#include "ui/reports/ReportChartWindow.h"
#include "base/AtomicFile.h"
#include "ui/common/Prompter.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/TextConversions.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cerrno>

namespace veltora::ui {

QString ReportChartWindow::columnHeading(const reports::ReportDefinition& d, int column)
{
    QStringList parts;
    for (const auto& h : d.headings)
        if (column >= h.column && column < h.column + h.columnSpan && h.column > 0)
            parts << QString::fromUtf8(h.text.data(), qsizetype(h.text.size()));
    return parts.join(' ');
}

ReportChartWindow::ReportChartWindow(const reports::ReportGrid& grid, Prompter& prompter, QWidget* parent)
    : QDialog(parent), grid_(grid), prompter_(prompter)
{
    const auto& d = *grid_.definition;
    setObjectName("ReportChartWindow");
    setWindowTitle(QStringLiteral("图表 - ") + QString::fromUtf8(d.caption.data(), qsizetype(d.caption.size())));
    resize(1100, 650);

    auto* layout = new QHBoxLayout(this);
    view_ = new QChartView(this);
    view_->setObjectName("ChartView");
    view_->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(view_, 1);

    auto* side = new QVBoxLayout;
    columns_ = new QListWidget(this);
    columns_->setObjectName("ColumnList");
    for (int c = 1; c < d.columnCount(); ++c) {
        auto* item = new QListWidgetItem(columnHeading(d, c), columns_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Total columns would dwarf their parts: off until the user asks.
        const bool total = d.columns[std::size_t(c - 1)].aggregate == reports::MeasureColumn::Aggregate::TotalOf;
        item->setCheckState(total ? Qt::Unchecked : Qt::Checked);
        item->setData(Qt::UserRole, c);
    }
    side->addWidget(columns_, 1);
    auto* save = new QPushButton(QStringLiteral("保存图片"), this);
    save->setObjectName("SaveImageButton");
    side->addWidget(save);
    auto* close = new QPushButton(QStringLiteral("返  回"), this);
    close->setObjectName("CloseButton");
    side->addWidget(close);
    layout->addLayout(side);

    connect(columns_, &QListWidget::itemChanged, this, &ReportChartWindow::rebuild);
    connect(save, &QPushButton::clicked, this, &ReportChartWindow::saveImage);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    rebuild();
}

void ReportChartWindow::rebuild()
{
    auto* chart = new QChart;
    chart->setTitle(QString::fromStdString(grid_.cells[1][0]));
    auto* series = new QBarSeries;
    QStringList categories;
    std::vector<int> rows;
    for (int r = grid_.firstResultRow(); r < grid_.rowCount(); ++r) {
        if (grid_.bodyKinds[std::size_t(r - grid_.firstResultRow())] == reports::RowKind::Heading)
            continue;
        rows.push_back(r);
        categories << QString::fromStdString(grid_.cells[r][0]).trimmed();
    }
    for (int i = 0; i < columns_->count(); ++i) {
        const auto* item = columns_->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const int c = item->data(Qt::UserRole).toInt();
        auto* set = new QBarSet(item->text());
        for (int r : rows)
            *set << QString::fromStdString(grid_.cells[r][c]).toDouble();
        series->append(set);
    }
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    x->setLabelsAngle(-90);
    x->setTruncateLabels(false);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    chart->legend()->setAlignment(Qt::AlignTop);
    QChart* old = view_->chart();
    view_->setChart(chart);
    delete old;
}

void ReportChartWindow::saveImage()
{
    const auto& d = *grid_.definition;
    const QString target = prompter_.saveFile(this, QStringLiteral("保存图片"), QStringLiteral("PNG图片(*.png)"),
                                              QString::fromUtf8(d.caption.data(), qsizetype(d.caption.size())).trimmed() +
                                                  ".png",
                                              QStringLiteral("png"));
    if (target.isEmpty())
        return;
    const QString file = withDefaultSuffix(target, QStringLiteral("png"));
    const bool saved = runGuarded(prompter_, this, [&] {
        AtomicFile out(toPath(file));
        errno = 0;
        if (!view_->grab().save(fromPath(out.temporaryPath()), "PNG"))
            throw out.failure(errno, toStdString(file) + ": the PNG writer failed");
        out.commit();
    });
    if (saved)
        prompter_.information(this, QStringLiteral("提示"), QStringLiteral("保存成功！"));
}

} // namespace veltora::ui
