/*
 * Implements the summary-table window: it builds the layout, gets the rows and draws them into a
 * grid whose heading rows and first column stay fixed. Rows come from the shared ReportShelf when
 * it holds them for the current scope and content stamp. They come from the ReportStock pass while
 * that pass builds them. Otherwise a BackgroundTask builds this table together with its
 * same-source neighbours and puts them all on the shelf. fill turns rows into a ReportGrid;
 * saving, the chart and the row highlight all work from that grid, and the factories map table and
 * class numbers to THzForm6_n windows.
 */
#include "ui/reports/ReportWindow.h"
#include "db/ContentStamp.h"
#include "db/Database.h"
#include "reports/ReportFiles.h"
#include "reports/SummaryLevel.h"
#include "shell/RunContext.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/FixedRows.h"
#include "ui/common/Prompter.h"
#include "ui/common/SlotGuard.h"
#include "ui/reports/AllReportsWindow.h"
#include "ui/reports/ReportChartWindow.h"
#include "ui/reports/ReportShelf.h"
#include "ui/reports/ReportStock.h"
#include "ui/reports/ReportWindowClasses.h"

#include <QDate>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

namespace veltora::ui {

namespace {

// The selected row of each window class, kept for the program's run.
std::map<int, int>& rememberedRows()
{
    // Keyed by window class. operator[] inserts 0 for a class not seen yet, and both checks that
    // read it treat 0 as no remembered row.
    static std::map<int, int> rows;
    return rows;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

QFont gridFont()
{
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(14);
    return f;
}

} // namespace

// Searches the list linearly and throws out_of_range when no definition has class n.
const reports::ReportDefinition& definitionOfWindowClass(int n)
{
    for (const auto& d : reports::reportDefinitions())
        if (d.windowClass == n)
            return d;
    throw std::out_of_range("no window class THzForm6_" + std::to_string(n));
}

ReportWindow::ReportWindow(const reports::ReportDefinition& definition, shell::RunContext& run, db::Database& db,
                           Prompter& prompter, QWidget* parent)
    : QDialog(parent), definition_(definition), run_(run), db_(db), prompter_(prompter),
      task_(new BackgroundTask(this, db))
{
    setObjectName(q(definition.windowClassName()));
    setWindowTitle(q(std::string(definition.caption)));
    setWindowState(Qt::WindowMaximized);
    // Callers never delete the window; it frees itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    auto* panel1 = new QWidget(this);
    panel1->setObjectName("Panel1");
    auto* panelLayout = new QHBoxLayout(panel1);
    QWidget* buttonPanel = panel1;
    QHBoxLayout* buttonLayout = panelLayout;
    // Table 3's window carries its two actions on an inner panel.
    const bool innerPanel = definition.windowClass == 3;
    if (innerPanel) {
        auto* panel2 = new QWidget(panel1);
        panel2->setObjectName("Panel2");
        buttonLayout = new QHBoxLayout(panel2);
        buttonLayout->setContentsMargins(0, 0, 0, 0);
        panelLayout->addWidget(panel2);
        buttonPanel = panel2;
    }
    save_ = new QPushButton(QStringLiteral("保存表格"), buttonPanel);
    // Only the save and close buttons change names with the inner panel; ChartButton and
    // AllTablesButton keep theirs.
    save_->setObjectName(innerPanel ? "BitBtn3" : "BitBtn1");
    close_ = new QPushButton(QStringLiteral("返  回"), buttonPanel);
    close_->setObjectName(innerPanel ? "BitBtn4" : "BitBtn2");
    chart_ = new QPushButton(QStringLiteral("图表"), buttonPanel);
    chart_->setObjectName("ChartButton");
    allTables_ = new QPushButton(QStringLiteral("全部表格"), buttonPanel);
    allTables_->setObjectName("AllTablesButton");
    allTables_->setToolTip(QStringLiteral("把当前汇总范围的 27 张表格全部保存到一个文件夹"));
    buttonLayout->addWidget(save_);
    buttonLayout->addWidget(allTables_);
    buttonLayout->addWidget(chart_);
    buttonLayout->addWidget(close_);
    progress_ = new QProgressBar(panel1);
    progress_->setObjectName("PB");
    // The range 0–100 matches the share × 100 sent by both progress connections.
    progress_->setRange(0, 100);
    progress_->hide();
    panelLayout->addWidget(progress_, 1);
    panelLayout->addStretch();
    layout->addWidget(panel1);

    grid_widget_ = new QTableWidget(this);
    grid_widget_->setObjectName("AdvStringGrid1");
    grid_widget_->horizontalHeader()->hide();
    grid_widget_->verticalHeader()->hide();
    grid_widget_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_widget_->setWordWrap(true);
    grid_widget_->setFont(gridFont());
    const QColor highlight = palette().color(QPalette::Highlight);
    grid_widget_->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: %1; }").arg(highlight.name()));
    QPalette selection = grid_widget_->palette();
    // Selection uses the same yellow as a remembered row, so the two look alike.
    selection.setColor(QPalette::Highlight, Qt::yellow);
    selection.setColor(QPalette::HighlightedText, Qt::black);
    grid_widget_->setPalette(selection);
    layout->addWidget(grid_widget_, 1);
    fixed_rows_ = new FixedRows(grid_widget_, definition.fixedRows + 1, 1);

    connect(save_, &QPushButton::clicked, this, &ReportWindow::save);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    connect(chart_, &QPushButton::clicked, this, &ReportWindow::showChart);
    // startAllReports may return null, in which case nothing opens. open() shows the window modal
    // to this one without blocking.
    connect(allTables_, &QPushButton::clicked, this, [this] {
        if (auto* window = startAllReports(run_, db_, prompter_, this))
            window->open();
    });
    // Qt passes -1 when no cell is current; selectRow then paints nothing but still stores -1.
    connect(grid_widget_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { selectRow(row); });
    connect(task_, &BackgroundTask::runningChanged, this, &ReportWindow::setBusy);
    connect(task_, &BackgroundTask::progressed, this, [this](double share) { progress_->setValue(int(share * 100)); });

    // The header and a zero 总计 row at once; the body follows from the worker.
    fill({});
    // startBuild can finish at once on a shelf hit, so built() may be emitted before any caller
    // could connect to it; isBuilt() covers that case.
    startBuild();
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::setBusy(bool busy)
{
    // Save and chart stay disabled while building, so they never act on the placeholder grid. 全部表格
    // and 返回 stay usable.
    save_->setEnabled(!busy);
    chart_->setEnabled(!busy);
    progress_->setVisible(busy);
    if (busy)
        progress_->setValue(0);
}

void ReportWindow::startBuild()
{
    const reports::SummaryLevel level = reports::summaryLevel(run_.scope);
    // With no summary level there is nothing to build, and the window keeps the zero grid from the
    // constructor.
    if (level.kind == reports::SummaryLevel::Kind::None) {
        markBuilt();
        return;
    }
    // The shelf serves only rows of this scope and state of the data; when the
    // state cannot be read (another program holds the database) the table is
    // built alone and the worker reports what it meets.
    const shell::SummaryScope scope = run_.scope;
    // Without a stamp the shelf and the stock are not consulted, and nothing built here is kept.
    std::optional<db::ContentStamp> stamp;
    try {
        stamp = db::contentStamp(db_);
    } catch (const std::exception&) {
    }
    ReportShelf& shelf = ReportShelf::ofThisRun();
    if (stamp) {
        if (const auto* rows = shelf.find(definition_.table, scope, *stamp)) {
            fill(*rows);
            markBuilt();
            return;
        }
        // After the pass ends, startBuild runs again. It finds the rows on the shelf if the pass
        // succeeded. If the pass failed, the stock is no longer running, so the window builds the
        // table alone.
        if (ReportStock* stock = ReportStock::ofThisRun(); stock && stock->builds(scope, *stamp)) {
            waitFor(stock);
            return;
        }
    }
    // Own table first, then only neighbours not already shelved, so at most three tables are
    // built. Index 0 of the result is this window's table.
    std::vector<const reports::ReportDefinition*> definitions = {&definition_};
    if (stamp)
        for (const auto* neighbour : neighboursOf(definition_))
            if (!shelf.find(neighbour->table, scope, *stamp))
                definitions.push_back(neighbour);
    task_->start(
        BackgroundTask::Kind::ReadsOnly,
        [definitions, level](db::Database& db, const TaskControl& control) {
            return reports::buildReports(db, definitions, level,
                                         [&control](double share) { control.progress(share); });
        },
        [this, definitions, scope, stamp](std::vector<std::vector<reports::ReportRow>> tables) {
            if (stamp)
                for (std::size_t i = 0; i < tables.size(); ++i)
                    ReportShelf::ofThisRun().keep(definitions[i]->table, tables[i], scope, *stamp);
            // This relies on buildReports returning one table per definition, in the same order.
            fill(std::move(tables.front()));
            markBuilt();
        },
        [this](const std::exception_ptr& failure) {
            reportFailure(prompter_, this, failure);
            // A failed build still counts as built, so callers waiting on built() are released.
            // The grid keeps what was last filled.
            markBuilt();
        });
}

// The pass building every table ahead is under way: its progress shows here,
// and once it has ended the window looks on the shelf again.
void ReportWindow::waitFor(ReportStock* stock)
{
    setBusy(true);
    // This object is the context of both connections. Deleting it drops them, so the rebuild runs
    // once, and closing the window drops them too.
    auto* progressing = new QObject(this);
    connect(stock, &ReportStock::progressed, progressing,
            [this](double share) { progress_->setValue(int(share * 100)); });
    connect(stock, &ReportStock::finished, progressing, [this, progressing] {
        delete progressing;
        setBusy(false);
        startBuild();
    });
}

void ReportWindow::markBuilt()
{
    built_ = true;
    emit built();
}

void ReportWindow::fill(std::vector<reports::ReportRow> rows)
{
    // The grid is rebuilt from scratch on each fill. The region title uses run_.reportTitle as it
    // stands now, not as it stood when the window was created.
    grid_ = reports::makeReportGrid(definition_, reports::regionTitle(run_.scope, run_.reportTitle),
                                    run_.summaryUnitCaption, rows);
    auto* g = grid_widget_;
    g->clearSpans();
    g->clear();
    // The index of the 总计 row; the rows above it are the title block and the headings.
    const int fixed = grid_.totalRow();
    g->setRowCount(grid_.rowCount());
    g->setColumnCount(grid_.columnCount());
    const QColor highlight = palette().color(QPalette::Highlight);
    for (int r = 0; r < grid_.rowCount(); ++r) {
        for (int c = 0; c < grid_.columnCount(); ++c) {
            auto* item = new QTableWidgetItem(q(grid_.cells[r][c]));
            // Column 0 is left-aligned except in row 1, where it is centred. Every other column is
            // centred.
            Qt::Alignment horizontal = c == 0 ? (r == 1 ? Qt::AlignHCenter : Qt::AlignLeft) : Qt::AlignHCenter;
            item->setTextAlignment(horizontal | Qt::AlignVCenter);
            if (r < fixed) {
                // Title block white with black text, heading rows in the highlight colour.
                const bool title = r <= 2;
                item->setBackground(title ? QColor(Qt::white) : highlight);
                item->setForeground(title ? QColor(Qt::black) : QColor(Qt::white));
                if (r <= 1) {
                    QFont f = gridFont();
                    // Rows 0 and 1 switch from the 14-pixel font to a 14-point one.
                    f.setPointSize(14);
                    item->setFont(f);
                }
            }
            g->setItem(r, c, item);
        }
        g->setRowHeight(r, grid_.rowHeights[std::size_t(r)]);
    }
    // This assumes the grid has a row at index fixed, which holds even for fill({}) because of the
    // zero 总计 row.
    g->item(fixed, 0)->setBackground(Qt::white);
    for (const auto& s : grid_.spans)
        g->setSpan(s.row, s.column, s.rowSpan, s.columnSpan);
    // The table's own widths, widened where a body value would not fit (national
    // figures are longer than the widths were made for).
    const QFontMetrics metrics(gridFont());
    // Each body column starts from its width in the definition (column c uses widths[c-1]) and
    // grows to its widest body text plus 12 pixels. For example, a width of 80 with text measuring
    // 95 becomes 107.
    auto setWidths = [&] {
        for (int c = 1; c < grid_.columnCount(); ++c) {
            int width = definition_.widths[std::size_t(c - 1)];
            for (int r = fixed; r < grid_.rowCount(); ++r)
                if (auto* item = g->item(r, c))
                    width = std::max(width, metrics.horizontalAdvance(item->text()) + 12);
            g->setColumnWidth(c, width);
        }
    };
    // widthsAfterFill only decides whether these widths are set before or after column 0 is sized
    // to its contents.
    if (!definition_.widthsAfterFill)
        setWidths();
    g->resizeColumnToContents(0);
    if (definition_.widthsAfterFill)
        setWidths();
    // The row must lie below 总计 and still exist; a rebuild with fewer rows drops the highlight.
    const int remembered = rememberedRows()[definition_.windowClass];
    if (remembered > fixed && remembered < grid_.rowCount())
        paintRow(remembered, Qt::yellow);
    // Refreshed after every size and span is set, so the frozen rows match the grid.
    fixed_rows_->refresh();
}

void ReportWindow::paintRow(int row, const QColor& colour)
{
    for (int c = 0; c < grid_widget_->columnCount(); ++c)
        if (auto* item = grid_widget_->item(row, c))
            item->setBackground(colour);
}

void ReportWindow::selectRow(int row)
{
    int& remembered = rememberedRows()[definition_.windowClass];
    // Rows 0–3 are never painted here. The old row is cleared only while it still exists in the
    // grid.
    if (remembered > 3 && remembered < grid_widget_->rowCount())
        paintRow(remembered, Qt::white);
    if (row > 3)
        paintRow(row, Qt::yellow);
    remembered = row;
}

void ReportWindow::save()
{
    const QDate today = QDate::currentDate();
    // The proposed name is built from the scope, the report title and today's month and day.
    const QString proposed = q(reports::proposedFileName(run_.scope, run_.reportTitle, today.month(), today.day()));
    const QString target = prompter_.saveFile(this, QStringLiteral("保存表格"), QStringLiteral("Excel文件(*.xlsx)"),
                                              proposed + ".xlsx", QStringLiteral("xlsx"));
    // An empty path means the dialog was cancelled.
    if (target.isEmpty())
        return;
    try {
        reports::writeReportWorkbook(grid_, withDefaultSuffix(target, QStringLiteral("xlsx")).toStdString());
    } catch (const std::exception& e) {
        // The writer's message is shown as UTF-8 and the success prompt is skipped.
        prompter_.error(this, QStringLiteral("错误"), QString::fromUtf8(e.what()));
        return;
    }
    prompter_.information(this, QStringLiteral("提示"), QStringLiteral("保存成功！"));
}

void ReportWindow::showChart()
{
    // The picture's name carries the scope, as the table's workbook does.
    const QString pictureName = q(reports::scopeName(run_.scope)) + q(std::string(definition_.caption)).trimmed();
    // The chart keeps its own copy of the grid, so later rebuilds of this window leave it
    // unchanged.
    auto* chart = new ReportChartWindow(grid_, pictureName, prompter_, this);
    chart->setAttribute(Qt::WA_DeleteOnClose);
    // WindowModal blocks only this window and its parents, not the whole program.
    chart->setWindowModality(Qt::WindowModal);
    chart->show();
}

ReportWindow* openReportWindow(int table, shell::RunContext& run, db::Database& db, Prompter& prompter,
                               QWidget* parent)
{
    const auto& d = reports::reportDefinition(table);
    // This overwrites the title shared through the run context, which every later fill of any
    // window reads.
    run.reportTitle = std::string(d.title);
    return createReportWindow(d.windowClass, run, db, prompter, parent);
}

ReportWindow* createReportWindow(int windowClass, shell::RunContext& run, db::Database& db, Prompter& prompter,
                                 QWidget* parent)
{
    switch (windowClass) {
#define VELTORA_CREATE_REPORT_WINDOW(n)                                                                         \
    case n:                                                                                                       \
        return new THzForm6_##n(run, db, prompter, parent);
        // One case is generated per class in VELTORA_REPORT_WINDOW_CLASSES. Any other number falls
        // through to the throw below.
        VELTORA_REPORT_WINDOW_CLASSES(VELTORA_CREATE_REPORT_WINDOW)
#undef VELTORA_CREATE_REPORT_WINDOW
    }
    throw std::out_of_range("no window class THzForm6_" + std::to_string(windowClass));
}

} // namespace veltora::ui
