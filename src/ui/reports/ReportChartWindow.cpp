/*
 * Draws a report grid as a bar chart in a dialog. Each non-heading body row becomes a category,
 * each ticked measure column becomes a bar set, and the y axis is titled with the distinct units
 * of the ticked columns. unitOf and columnHeading derive the unit and the caption of a column from
 * the report definition. Any tick change rebuilds the whole chart from the grid. saveImage grabs
 * the view as a PNG through AtomicFile.
 */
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

#include <algorithm>
#include <cerrno>
#include <optional>

namespace veltora::ui {

namespace {

// Built from the view's pointer and size, so the text needs no terminating null.
QString q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

QString ReportChartWindow::unitOf(const reports::ReportDefinition& d, reports::ValueKind kind)
{
    // "单位:户、万吨": the units after the colon; with two, 万吨 is the
    // capacity columns' and the other the counts'.
    QString text = q(d.unitText);
    // Either colon form is accepted; with neither, both indexOf calls return -1 and mid(0) keeps
    // the whole text.
    const qsizetype colon = std::max(text.indexOf(':'), text.indexOf(QStringLiteral("：")));
    const QStringList units = text.mid(colon + 1).split(QStringLiteral("、"));
    if (units.size() == 2 && units.contains(QStringLiteral("万吨"))) {
        const bool capacity = kind != reports::ValueKind::Whole;
        // Tracing "单位:户、万吨": units are 户 and 万吨, so a Whole column gets 户 and any other kind gets
        // 万吨.
        return capacity ? QStringLiteral("万吨") : units.at(units.indexOf(QStringLiteral("万吨")) == 0 ? 1 : 0);
    }
    // With any other unit count the units are joined back unchanged, for example a single 万吨.
    return units.join(QStringLiteral("、"));
}

QString ReportChartWindow::columnHeading(const reports::ReportDefinition& d, int column)
{
    QStringList parts;
    for (const auto& h : d.headings)
        if (column >= h.column && column < h.column + h.columnSpan && h.column > 0)
            parts << QString::fromUtf8(h.text.data(), qsizetype(h.text.size()));
    return parts.join(' ');
}

ReportChartWindow::ReportChartWindow(const reports::ReportGrid& grid, QString pictureName, Prompter& prompter,
                                     QWidget* parent)
    : QDialog(parent), grid_(grid), pictureName_(std::move(pictureName)), prompter_(prompter)
{
    const auto& d = *grid_.definition;
    setObjectName("ReportChartWindow");
    setWindowTitle(QStringLiteral("图表 - ") + QString::fromUtf8(d.caption.data(), qsizetype(d.caption.size())));
    resize(1000, 650); // within a 1024×768 screen

    auto* layout = new QHBoxLayout(this);
    view_ = new QChartView(this);
    view_->setObjectName("ChartView");
    view_->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(view_, 1);

    auto* side = new QVBoxLayout;
    columns_ = new QListWidget(this);
    columns_->setObjectName("ColumnList");
    // At first the measures of the first column's kind (counts, or
    // capacities), so one axis carries one unit; total columns would dwarf
    // their parts and stay off until the user ticks them.
    std::optional<reports::ValueKind> shown;
    // Column 0 holds the row labels, so grid column c is described by d.columns[c - 1].
    for (int c = 1; c < d.columnCount(); ++c) {
        const auto& measure = d.columns[std::size_t(c - 1)];
        auto* item = new QListWidgetItem(columnHeading(d, c), columns_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool total = measure.aggregate == reports::MeasureColumn::Aggregate::TotalOf;
        if (!total && !shown)
            shown = measure.kind;
        // For columns of kinds TotalOf-Whole, Whole and Capacity, the first non-total sets shown
        // to Whole, so only the second starts ticked.
        item->setCheckState(!total && measure.kind == shown ? Qt::Checked : Qt::Unchecked);
        // The grid column is stored on the item, so rebuild() does not depend on the list order.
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

    // Connected after the items are set up, so ticking them during construction does not rebuild;
    // the single rebuild comes below.
    connect(columns_, &QListWidget::itemChanged, this, &ReportChartWindow::rebuild);
    connect(save, &QPushButton::clicked, this, &ReportChartWindow::saveImage);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    rebuild();
}

void ReportChartWindow::rebuild()
{
    const auto& d = *grid_.definition;
    auto* chart = new QChart;
    auto* series = new QBarSeries;
    QStringList categories;
    std::vector<int> rows;
    for (int r = grid_.firstResultRow(); r < grid_.rowCount(); ++r) {
        // bodyKinds is indexed from the first result row, hence the offset.
        if (grid_.bodyKinds[std::size_t(r - grid_.firstResultRow())] == reports::RowKind::Heading)
            continue;
        rows.push_back(r);
        categories << QString::fromStdString(grid_.cells[r][0]).trimmed();
    }
    QStringList units;
    for (int i = 0; i < columns_->count(); ++i) {
        const auto* item = columns_->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const int c = item->data(Qt::UserRole).toInt();
        const QString unit = unitOf(d, d.columns[std::size_t(c - 1)].kind);
        // Units are kept once each, in tick order, for the axis title.
        if (!units.contains(unit))
            units << unit;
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
    y->setTitleText(units.join(QStringLiteral("、")));
    // %.10g prints whole numbers without trailing decimals while keeping fractions.
    y->setLabelFormat(QStringLiteral("%.10g"));
    chart->addAxis(y, Qt::AlignLeft);
    // Title, summary unit and unit in the picture itself, so a saved PNG says what it shows.
    chart->setTitle(QStringLiteral("<b>%1</b><br>%2　单位：%3")
                        .arg(QString::fromStdString(grid_.cells[1][0]).toHtmlEscaped(),
                             QString::fromStdString(grid_.cells[2][0]).toHtmlEscaped(),
                             units.join(QStringLiteral("、")).toHtmlEscaped()));
    series->attachAxis(y);
    y->applyNiceNumbers();
    chart->legend()->setAlignment(Qt::AlignTop);
    QChart* old = view_->chart();
    view_->setChart(chart);
    // The old chart is deleted only after the view holds the new one, so the view never points at
    // a freed chart.
    delete old;
}

void ReportChartWindow::saveImage()
{
    const QString target = prompter_.saveFile(this, QStringLiteral("保存图片"), QStringLiteral("PNG图片(*.png)"),
                                              pictureName_ + ".png", QStringLiteral("png"));
    if (target.isEmpty())
        return;
    const QString file = withDefaultSuffix(target, QStringLiteral("png"));
    const bool saved = runGuarded(prompter_, this, [&] {
        // The PNG goes to the temporary path and reaches the chosen name only through commit(); a
        // throw skips commit.
        AtomicFile out(toPath(file));
        // errno is cleared so the failure reports what the PNG writer set, not an older error.
        errno = 0;
        if (!view_->grab().save(fromPath(out.temporaryPath()), "PNG"))
            throw out.failure(errno, toStdString(file) + ": the PNG writer failed");
        out.commit();
    });
    // The success message shows only when runGuarded returned true, meaning the body completed
    // without throwing.
    if (saved)
        prompter_.information(this, QStringLiteral("提示"), QStringLiteral("保存成功！"));
}

} // namespace veltora::ui
