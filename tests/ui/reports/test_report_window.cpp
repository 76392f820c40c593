// The summary table window: opened from the menu, headings and 总计, saving
// and the chart through the scripted Prompter, the remembered selection.
#include "PlantedSurvey.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportEngine.h"
#include "reports/ReportGrid.h"
#include "reports/SummaryLevel.h"
#include "shell/RunContext.h"
#include "support/TestFolder.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/ScriptedPrompter.h"
#include "ui/reports/AllReportsWindow.h"
#include "ui/reports/ReportChartWindow.h"
#include "ui/reports/ReportStock.h"
#include "ui/reports/ReportWindow.h"
#include "ui/shell/MainForm.h"
#include "ui/shell/WindowRoutes.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

#include <filesystem>

using namespace veltora;

class ReportWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestFolder> folder;
    shell::RunContext run;
    ui::ScriptedPrompter prompter;

    ui::ReportWindow* openFromMenu(QMainWindow& main, const char* item)
    {
        auto* action = main.findChild<QAction*>(item);
        if (!action)
            return nullptr;
        action->trigger();
        auto windows = main.findChildren<ui::ReportWindow*>();
        return windows.isEmpty() ? nullptr : windows.last();
    }

    static QString cell(ui::ReportWindow* w, int row, int column)
    {
        auto* item = w->findChild<QTableWidget*>("AdvStringGrid1")->item(row, column);
        return item ? item->text() : QString();
    }

private slots:
    void initTestCase()
    {
        folder = std::make_unique<test::TestFolder>();
        test::plantEdgeCases(folder->db());
        run.appDir = folder->dir();
        run.settings.version = 1; // the summary edition prints the tables
        run.scope = {"国家汇总", "", "", "", ""};
        run.summaryUnitCaption = shell::summaryUnitCaption(run.scope);
    }

    void table11FromTheMenuShowsHeadingsAndTotals()
    {
        ui::TMainForm main(run, folder->db(), prompter);
        ui::connectWindowRoutes(main, run, folder->db(), prompter);
        auto* window = openFromMenu(main, "N211");
        QVERIFY(window);
        QCOMPARE(window->objectName(), QString("THzForm6_12"));
        QCOMPARE(window->windowTitle(), QString("按仓房类型分仓容数量表"));
        QTRY_VERIFY(window->isBuilt());
        QCOMPARE(QString::fromStdString(run.reportTitle), QString("Veltora汇总表--按仓房类型分仓房容量表"));

        auto* grid = window->findChild<QTableWidget*>("AdvStringGrid1");
        QCOMPARE(cell(window, 0, 0), QString("表 11"));
        QCOMPARE(grid->columnSpan(0, 0), 12);
        QCOMPARE(cell(window, 1, 0), QString("Veltora汇总表--按仓房类型分仓房容量表"));
        QCOMPARE(cell(window, 2, 0), QString("汇总单位：Ostrel"));
        QCOMPARE(cell(window, 2, 9), QString("单位:万吨"));
        const QStringList headings = {"地区", "合计", "平房仓", "浅圆仓", "立筒仓", "地下仓",
                                      "楼房仓", "储粮罩棚", "仓间罩棚", "铁路罩棚", "其他简易仓", "异型仓"};
        for (int c = 0; c < headings.size(); ++c)
            QCOMPARE(cell(window, 3, c), headings[c]);
        // 总计: every planted warehouse of a listed type whose enterprise names a province.
        QCOMPARE(cell(window, 4, 0), QString("总计"));
        QCOMPARE(cell(window, 4, 1), QString("4.2947")); // 42947.25 t: one capacity is a decimal
        QCOMPARE(cell(window, 4, 11), QString("1.2345"));
        QCOMPARE(grid->rowCount(), 5 + 31);
        QCOMPARE(cell(window, 5, 0), QString("北京市    "));

        // Save through the Prompter: the proposed name, the file, the message.
        test::TempDir out;
        const QString target = QString::fromStdString((out.path() / "表11").string());
        prompter.files.enqueue(target);
        window->findChild<QPushButton*>("BitBtn1")->click();
        QVERIFY(prompter.fileDialogs.last().defaultName.startsWith("全国Veltora汇总表--按仓房类型分仓房容量表("));
        QVERIFY(prompter.fileDialogs.last().defaultName.endsWith(").xlsx"));
        QVERIFY(std::filesystem::exists(out.path() / "表11.xlsx"));
        QCOMPARE(prompter.messages.last().title, QString("提示"));
        QCOMPARE(prompter.lastText(), QString("保存成功！"));

        // Cancelling the dialog writes nothing and says nothing.
        const auto shown = prompter.messages.size();
        window->findChild<QPushButton*>("BitBtn1")->click();
        QCOMPARE(prompter.messages.size(), shown);
        window->close();
    }

    // Scrolled to the far corner, the title, headings and 总计 still cover the
    // top of the grid, column for column over the body, and 地区 its left edge.
    void headingsStayWhileTheBodyScrolls()
    {
        QMainWindow main;
        auto* window = ui::openReportWindow(11, run, folder->db(), prompter, &main);
        window->setWindowState(Qt::WindowNoState);
        window->resize(600, 320);
        window->show();
        QTRY_VERIFY(window->isBuilt());
        auto* grid = window->findChild<QTableWidget*>("AdvStringGrid1");
        auto* fixed = window->findChild<QTableView*>("AdvStringGrid1FixedRows");
        QVERIFY(fixed);
        const int last = grid->rowCount() - 1;
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        QVERIFY(grid->verticalScrollBar()->value() > 0);
        QVERIFY(grid->horizontalScrollBar()->value() > 0);

        const QRect viewport = grid->viewport()->geometry();
        QCOMPARE(fixed->geometry().topLeft(), viewport.topLeft());
        QCOMPARE(fixed->width(), viewport.width());
        QVERIFY(fixed->isVisible());
        const int fixedHeight = grid->rowHeight(0) + grid->rowHeight(1) + grid->rowHeight(2) + grid->rowHeight(3) +
                                grid->rowHeight(4);
        QCOMPARE(fixed->height(), fixedHeight);
        // What the user sees at the height of each fixed row is that row.
        for (int r = 0; r <= 4; ++r) {
            const QPoint at(grid->columnViewportPosition(11) + 2, fixed->rowViewportPosition(r) + 2);
            QCOMPARE(grid->childAt(viewport.topLeft() + at), fixed->viewport());
            QCOMPARE(fixed->indexAt(at).row(), r);
        }
        QCOMPARE(fixed->model()->index(4, 0).data().toString(), QString("总计"));
        for (int c = 0; c < grid->columnCount(); ++c)
            QCOMPARE(fixed->columnViewportPosition(c), grid->columnViewportPosition(c));
        QCOMPARE(fixed->columnSpan(3, 0), grid->columnSpan(3, 0));
        // The last body row shows in full below the fixed rows.
        QVERIFY(grid->rowViewportPosition(last) >= fixedHeight);
        QVERIFY(grid->rowViewportPosition(last) + grid->rowHeight(last) <= viewport.height());

        // 地区 stays at the left edge, row for row beside the scrolled body,
        // with its heading above it; a click on it selects that row.
        auto* regions = window->findChild<QTableView*>("AdvStringGrid1FixedColumns");
        auto* corner = window->findChild<QTableView*>("AdvStringGrid1FixedCorner");
        QVERIFY(regions && corner && regions->isVisible() && corner->isVisible());
        QCOMPARE(regions->width(), grid->columnWidth(0));
        const QPoint lastRegion(2, grid->rowViewportPosition(last) + 2);
        QCOMPARE(grid->childAt(viewport.topLeft() + lastRegion), regions->viewport());
        QCOMPARE(regions->indexAt(lastRegion).row(), last);
        QCOMPARE(regions->indexAt(lastRegion).data().toString(), grid->item(last, 0)->text());
        QVERIFY(!grid->item(last, 0)->text().isEmpty());
        const QPoint heading(2, fixed->rowViewportPosition(4) + 2);
        QCOMPARE(grid->childAt(viewport.topLeft() + heading), corner->viewport());
        QCOMPARE(corner->indexAt(heading).data().toString(), QString("总计"));
        QTest::mouseClick(regions->viewport(), Qt::LeftButton, {}, lastRegion);
        QCOMPARE(grid->currentRow(), last);
        QCOMPARE(grid->item(last, 1)->background().color(), QColor(Qt::yellow));

        // A row made current from below the fixed rows is scrolled out from under them.
        grid->setCurrentCell(6, 1);
        QVERIFY(grid->rowViewportPosition(6) >= fixedHeight);
        window->close();
    }

    // "全部表格" writes the 27 workbooks of the scope into the chosen folder,
    // made when missing, and says where; cancelling the folder dialog does nothing.
    void allTablesFromTheWindow()
    {
        QMainWindow main;
        auto* window = ui::openReportWindow(1, run, folder->db(), prompter, &main);
        QTRY_VERIFY(window->isBuilt());
        test::TempDir out;
        const auto target = out.path() / "全国报表";
        prompter.files.enqueue(QString::fromStdString(target.string()));
        window->findChild<QPushButton*>("AllTablesButton")->click();
        QVERIFY(window->findChild<ui::AllReportsWindow*>());
        QTRY_COMPARE_WITH_TIMEOUT(prompter.lastText(),
                                  QString("已保存 27 张表格到 %1。").arg(QString::fromStdString(target.string())), 20000);
        int workbooks = 0;
        for (const auto& e : std::filesystem::directory_iterator(target))
            workbooks += e.path().extension() == ".xlsx";
        QCOMPARE(workbooks, 27);
        QVERIFY(std::filesystem::exists(target / "11.按仓房类型分仓容数量表-全国.xlsx"));
        QTRY_VERIFY(!window->findChild<ui::AllReportsWindow*>());

        const auto shown = prompter.messages.size();
        window->findChild<QPushButton*>("AllTablesButton")->click(); // the folder dialog cancelled
        QVERIFY(!window->findChild<ui::AllReportsWindow*>());
        QCOMPARE(prompter.messages.size(), shown);
        window->close();
    }

    void chartShowsOneBarGroupPerRowAndSavesAPng()
    {
        QMainWindow main;
        auto* window = ui::openReportWindow(11, run, folder->db(), prompter, &main);
        QTRY_VERIFY(window->isBuilt());
        window->findChild<QPushButton*>("ChartButton")->click();
        auto* chart = window->findChild<ui::ReportChartWindow*>();
        QVERIFY(chart);
        auto* view = chart->findChild<QChartView*>("ChartView");
        auto* series = qobject_cast<QBarSeries*>(view->chart()->series().value(0));
        QVERIFY(series);
        QCOMPARE(series->count(), 10); // the ten types; 合计 left out until ticked
        QCOMPARE(series->barSets().first()->count(), 31);
        QCOMPARE(series->barSets().first()->label(), QString("平房仓"));

        test::TempDir out;
        prompter.files.enqueue(QString::fromStdString((out.path() / "chart.png").string()));
        chart->findChild<QPushButton*>("SaveImageButton")->click();
        QCOMPARE(prompter.fileDialogs.last().defaultName, QString("全国按仓房类型分仓容数量表.png"));
        QVERIFY(std::filesystem::file_size(out.path() / "chart.png") > 0);
        QCOMPARE(prompter.lastText(), QString("保存成功！"));
        window->close();
    }

    // Table 1 mixes counts and capacities: the chart starts with the counts
    // alone, says so on its axis and carries title, summary unit and unit.
    void chartOfAMixedTableStartsWithOneUnit()
    {
        QMainWindow main;
        auto* window = ui::openReportWindow(1, run, folder->db(), prompter, &main);
        QTRY_VERIFY(window->isBuilt());
        window->findChild<QPushButton*>("ChartButton")->click();
        auto* chart = window->findChild<ui::ReportChartWindow*>();
        auto* view = chart->findChild<QChartView*>("ChartView");
        auto* series = qobject_cast<QBarSeries*>(view->chart()->series().value(0));
        QStringList labels;
        for (auto* set : series->barSets())
            labels << set->label();
        QVERIFY(!labels.isEmpty());
        for (const auto& label : labels)
            QVERIFY2(!label.contains("仓容"), qPrintable(label));
        const auto axes = view->chart()->axes(Qt::Vertical);
        QCOMPARE(axes.size(), 1);
        QCOMPARE(axes.first()->titleText(), QString("户"));
        QVERIFY(view->chart()->title().contains("汇总单位：Ostrel"));
        QVERIFY(view->chart()->title().contains("单位：户"));

        // Ticking a capacity column puts its unit beside the counts'.
        auto* list = chart->findChild<QListWidget*>("ColumnList");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().contains("仓容")) {
                list->item(i)->setCheckState(Qt::Checked);
                break;
            }
        QCOMPARE(view->chart()->axes(Qt::Vertical).first()->titleText(), QString("万吨、户")); // in column order
        window->close();
    }

    void selectedRowIsRememberedPerWindowClass()
    {
        QMainWindow main;
        auto* first = ui::openReportWindow(24, run, folder->db(), prompter, &main);
        QTRY_VERIFY(first->isBuilt());
        auto* grid = first->findChild<QTableWidget*>("AdvStringGrid1");
        grid->setCurrentCell(10, 1);
        QCOMPARE(grid->item(10, 0)->background().color(), QColor(Qt::yellow));
        grid->setCurrentCell(12, 1);
        QCOMPARE(grid->item(10, 0)->background().color(), QColor(Qt::white));
        first->close();

        auto* again = ui::openReportWindow(24, run, folder->db(), prompter, &main);
        QCOMPARE(again->objectName(), QString("THzForm6_11"));
        QTRY_VERIFY(again->isBuilt());
        auto* grid2 = again->findChild<QTableWidget*>("AdvStringGrid1");
        QCOMPARE(grid2->item(12, 0)->background().color(), QColor(Qt::yellow));
        again->close();
    }

    void withoutALevelTheWindowShowsZeros()
    {
        shell::RunContext none = run;
        none.scope = {};
        QMainWindow main;
        auto* window = ui::openReportWindow(3, none, folder->db(), prompter, &main);
        QVERIFY(window->isBuilt());
        QCOMPARE(window->findChild<QPushButton*>("BitBtn3")->text(), QString("保存表格"));
        QCOMPARE(window->findChild<QPushButton*>("BitBtn4")->text(), QString("返  回"));
        QCOMPARE(window->findChild<QTableWidget*>("AdvStringGrid1")->rowCount(), 6);
        QCOMPARE(cell(window, 5, 1), QString("0"));
        window->close();
    }

    // A window builds the nearest tables of the same source before and after it
    // in the menu in its own pass: their windows open built, with the rows a
    // build of their own gives. A change of the data or of the scope builds again.
    void neighboursOpenBuiltUntilDataOrScopeChange()
    {
        QMainWindow main;
        const auto& tanks13 = reports::reportDefinition(13);
        auto totalOf13 = [&](const shell::RunContext& context) {
            const auto rows = reports::buildReportRows(folder->db(), tanks13, reports::summaryLevel(context.scope));
            return reports::bodyRows(reports::makeReportGrid(tanks13, reports::regionTitle(context.scope, context.reportTitle),
                                                             context.summaryUnitCaption, rows));
        };
        auto* first = ui::openReportWindow(12, run, folder->db(), prompter, &main);
        QTRY_VERIFY(first->isBuilt());
        first->close();
        auto* neighbour = ui::openReportWindow(13, run, folder->db(), prompter, &main);
        QVERIFY(neighbour->isBuilt()); // no build started
        const auto before = totalOf13(run);
        QCOMPARE(reports::bodyRows(neighbour->grid()), before);
        neighbour->close();

        folder->db().exec("CREATE TEMP TABLE kept_tanks AS SELECT * FROM tz_youguan; DELETE FROM tz_youguan");
        auto* changed = ui::openReportWindow(13, run, folder->db(), prompter, &main);
        QVERIFY(!changed->isBuilt());
        QTRY_VERIFY(changed->isBuilt());
        QCOMPARE(reports::bodyRows(changed->grid()), totalOf13(run));
        QVERIFY(reports::bodyRows(changed->grid()) != before);
        changed->close();
        folder->db().exec("INSERT INTO tz_youguan SELECT * FROM temp.kept_tanks; DROP TABLE temp.kept_tanks");

        shell::RunContext province = run;
        province.scope = {"省级汇总", "650000", "新疆维吾尔自治区", "", ""};
        province.summaryUnitCaption = shell::summaryUnitCaption(province.scope);
        auto* other = ui::openReportWindow(13, province, folder->db(), prompter, &main);
        QVERIFY(!other->isBuilt());
        QTRY_VERIFY(other->isBuilt());
        QCOMPARE(reports::bodyRows(other->grid()), totalOf13(province));
        other->close();
    }

    // The main window builds every table of the scope ahead: once that pass
    // has ended every table window opens built; after the data changed, a
    // look at the 统计报表 menu builds them again, and a window opened during
    // that pass waits for it rather than reading the tables itself.
    void everyTableIsBuiltAhead()
    {
        ui::TMainForm main(run, folder->db(), prompter);
        auto* stock = ui::ReportStock::ofThisRun();
        QVERIFY(stock);
        QSignalSpy stocked(stock, &ui::ReportStock::finished);
        QVERIFY(stocked.wait(20000));
        auto rowsOf = [&](int table) {
            return reports::buildReportRows(folder->db(), reports::reportDefinition(table),
                                            reports::summaryLevel(run.scope));
        };
        auto shows = [&](ui::ReportWindow* window, int table) {
            return reports::bodyRows(window->grid()) ==
                   reports::bodyRows(reports::makeReportGrid(window->definition(),
                                                             reports::regionTitle(run.scope, run.reportTitle),
                                                             run.summaryUnitCaption, rowsOf(table)));
        };
        for (int table = 1; table <= 27; ++table) {
            auto* window = ui::openReportWindow(table, run, folder->db(), prompter, &main);
            QVERIFY2(window->isBuilt(), qPrintable(QString::number(table)));
            QVERIFY2(shows(window, table), qPrintable(QString::number(table)));
            window->close();
        }

        folder->db().exec("CREATE TEMP TABLE kept_tanks AS SELECT * FROM tz_youguan; DELETE FROM tz_youguan");
        emit main.findChild<QMenu*>("N18")->aboutToShow();
        auto* window = ui::openReportWindow(13, run, folder->db(), prompter, &main);
        QVERIFY(window->isBuilt() || !window->findChild<ui::BackgroundTask*>()->isRunning());
        QTRY_VERIFY(window->isBuilt());
        QVERIFY(shows(window, 13));
        window->close();
        QTRY_COMPARE(stocked.size(), 2);
        folder->db().exec("INSERT INTO tz_youguan SELECT * FROM temp.kept_tanks; DROP TABLE temp.kept_tanks");
    }

    // The pictures of README.md: VELTORA_SCREENSHOTS=DIR VELTORA_SCREENSHOT_DATA=FOLDER
    // (a program folder holding the national sample) writes table 11, its chart and a
    // county's table 1 scrolled.
    void screenshots()
    {
        const QByteArray dir = qgetenv("VELTORA_SCREENSHOTS"), data = qgetenv("VELTORA_SCREENSHOT_DATA");
        if (dir.isEmpty() || data.isEmpty())
            QSKIP("VELTORA_SCREENSHOTS and VELTORA_SCREENSHOT_DATA not set");
        db::Database db(std::filesystem::path(data.toStdString()) / "ccdata.mdb");
        QMainWindow main;
        auto* window = ui::openReportWindow(11, run, db, prompter, &main);
        window->setWindowState(Qt::WindowNoState);
        window->resize(1400, 900);
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(window->isBuilt(), 60000);
        QVERIFY(window->grab().save(QString(dir) + "/report-table-11.png"));
        window->findChild<QPushButton*>("ChartButton")->click();
        auto* chart = window->findChild<ui::ReportChartWindow*>();
        chart->resize(1400, 800);
        chart->show();
        QTest::qWait(200);
        QVERIFY(chart->grab().save(QString(dir) + "/report-table-11-chart.png"));
        window->close();

        // A county's table scrolled to its last enterprises and right-hand columns:
        // title, headings and 总计 stay on top.
        shell::RunContext county = run;
        county.scope = {"县级汇总", "652324", "新疆维吾尔自治区", "昌吉回族自治州", "玛纳斯县"};
        county.summaryUnitCaption = shell::summaryUnitCaption(county.scope);
        auto* scrolled = ui::openReportWindow(1, county, db, prompter, &main);
        scrolled->setWindowState(Qt::WindowNoState);
        scrolled->resize(1000, 600);
        scrolled->show();
        QTRY_VERIFY_WITH_TIMEOUT(scrolled->isBuilt(), 60000);
        auto* grid = scrolled->findChild<QTableWidget*>("AdvStringGrid1");
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum() / 2);
        QTest::qWait(100);
        QVERIFY(scrolled->grab().save(QString(dir) + "/report-county-scrolled.png"));
        scrolled->close();
    }

    void cleanupTestCase() { folder.reset(); }
};

QTEST_MAIN(ReportWindowTest)
#include "test_report_window.moc"
