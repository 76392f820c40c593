/*
 * Drives the code-comparison summary window (THzForm3_4) against a test database. It checks which
 * region lists are enabled for each summary scope, the count label and grid contents after a
 * query, and that saving writes the chosen file. The query and the save both finish
 * asynchronously, so each step waits on isBusy() or on the prompter's last message before checking
 * results. The last test loads thousands of rows to check scrolling to the end, the heading rows
 * that stay on top, and a saved CSV that holds the whole list.
 */
#include "../core/documents/SurveyRows.h"
#include "db/Transaction.h"
#include "support/TestFolder.h"
#include "text/Csv.h"
#include "ui/common/ScriptedPrompter.h"
#include "ui/reports/CodeComparisonModel.h"
#include "ui/reports/HzForm3_4.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

using namespace veltora;

// Every test builds its own TestFolder, so no test depends on rows another one wrote.
class CodeComparisonWindowTest : public QObject {
    Q_OBJECT

    static shell::RunContext runAt(const shell::SummaryScope& scope)
    {
        // Only the scope differs between tests; the title and caption are fixed, and the grid's
        // title cell is built from the chosen region names followed by reportTitle.
        shell::RunContext run;
        run.scope = scope;
        run.reportTitle = "代码对照汇总";
        run.summaryUnitCaption = "汇总单位：测试";
        return run;
    }

    // One enterprise with one depot and one warehouse; a position or tank added under them is what
    // makes a row in the list.
    static void addEnterprise(db::Database& db, const std::string& code, const std::string& sheng,
                              const std::string& shi, const std::string& xian)
    {
        test::insertRow(db, "tz_qiye", {{"qyzzjgdm", code}, {"qymc", "甲库"}, {"sheng", sheng}, {"shi", shi},
                                        {"xian", xian}});
        test::insertRow(db, "tz_kudian", {{"qyzzjgdm", code}, {"kdbm", "001"}, {"kdmc", "一库"}});
        test::insertRow(db, "tz_cangfang", {{"qyzzjgdm", code}, {"kdbm", "001"}, {"cfbm", "001"}});
    }

    // One enterprise holding one position and one tank, which is why the county query below counts
    // two rows.
    static void fill(db::Database& db)
    {
        addEnterprise(db, "200000000", "内蒙古自治区", "呼伦贝尔市", "阿荣旗");
        test::addPosition(db, "200000000", "001", "001", "001", "01");
        test::addTank(db, "200000000", "001", "007");
    }

    static QString cell(const ui::THzForm3_4& window, int row, int column)
    {
        return window.AdvStringGrid1->model()->index(row, column).data().toString();
    }

    // setCurrentIndex alone does not emit QComboBox::activated, which Qt reserves for user
    // choices, so the signal is emitted by hand to make the window refill the lists below.
    static void choose(QComboBox* box, const QString& text)
    {
        const int at = box->findText(text);
        QVERIFY2(at >= 0, qPrintable(text));
        box->setCurrentIndex(at);
        emit box->activated(at);
    }

private slots:
    void queryFillsTheGridAndSaves()
    {
        test::TestFolder folder;
        fill(folder.db());
        const auto run = runAt({"县级汇总", "150721", "内蒙古自治区", "呼伦贝尔市", "阿荣旗"});
        ui::ScriptedPrompter prompter;
        ui::THzForm3_4 window(folder.db(), run, prompter);
        // At county scope the province and county lists are locked to the user's own region.
        QVERIFY(!window.ComboBox01->isEnabled() && !window.ComboBox03->isEnabled());
        QCOMPARE(window.ComboBox03->currentText(), QString("阿荣旗"));
        QCOMPARE(cell(window, 1, 0), QString("内蒙古自治区呼伦贝尔市阿荣旗代码对照汇总"));
        // Before any query the grid holds only its fixed heading rows plus one empty body row.
        QCOMPARE(window.AdvStringGrid1->model()->rowCount(), 5);

        QTest::mouseClick(window.BitBtn3, Qt::LeftButton);
        // Right after the click the query is still running, and both the save and query buttons
        // stay disabled until it ends.
        QVERIFY(window.isBusy() && !window.BitBtn1->isEnabled() && !window.BitBtn3->isEnabled());
        QTRY_VERIFY(!window.isBusy());
        // Two listed rows take the grid from 5 to 6 rows: the empty body row is replaced, so the
        // body starts at row 4, where the serial number 1 appears.
        QCOMPARE(window.AdvStringGrid1->model()->rowCount(), 6);
        QCOMPARE(window.LabelRows->text(), QString("共 2 条"));
        QCOMPARE(cell(window, 4, 0), QString("1"));
        // The code in column 13 is padded with two spaces on each side.
        QCOMPARE(cell(window, 5, 13), QString("  20000000000100700001  "));
        QCOMPARE(cell(window, 5, 10), QString("000"));

        const QString file = QString::fromStdString((folder.dir() / "codes.xlsx").string());
        // The scripted prompter returns this queued path as the user's save-file choice.
        prompter.files.enqueue(file);
        QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
        QTRY_COMPARE(prompter.lastText(), QString("保存成功！"));
        // The suggested file name starts with the grid title, followed by an opening parenthesis.
        QVERIFY(prompter.fileDialogs.last().defaultName.startsWith("内蒙古自治区呼伦贝尔市阿荣旗代码对照汇总("));
        QVERIFY(QFile::exists(file));
    }

    // A provincial user may list the whole province, a city or a county:
    // each list below the chosen region starts with 全部.
    void regionChoicesCascadeFromTheWhole()
    {
        test::TestFolder folder;
        // National scope with no region codes: only the province list is open, and it starts at
        // kWhole.
        const auto run = runAt({"国家汇总", "", "", "", ""});
        ui::ScriptedPrompter prompter;
        ui::THzForm3_4 window(folder.db(), run, prompter);
        QVERIFY(window.ComboBox01->isEnabled());
        QCOMPARE(window.ComboBox01->currentText(), ui::THzForm3_4::kWhole);
        QVERIFY(!window.ComboBox02->isEnabled() && !window.ComboBox03->isEnabled());
        // With no province chosen, the city list holds a single entry.
        QCOMPARE(window.ComboBox02->count(), 1);
        QCOMPARE(cell(window, 1, 0), QString("全国代码对照汇总"));

        choose(window.ComboBox01, "新疆维吾尔自治区");
        QVERIFY(window.ComboBox02->isEnabled() && !window.ComboBox03->isEnabled());
        QCOMPARE(window.ComboBox02->currentText(), ui::THzForm3_4::kWhole);
        choose(window.ComboBox02, "伊犁哈萨克自治州");
        // Choosing a city opens the county list with more than one entry, its whole-region entry
        // among them.
        QVERIFY(window.ComboBox03->isEnabled() && window.ComboBox03->count() > 1);

        QTest::mouseClick(window.BitBtn3, Qt::LeftButton); // nothing there: the one empty body row stays
        QTRY_VERIFY(!window.isBusy());
        QCOMPARE(window.AdvStringGrid1->model()->rowCount(), 5);
        QCOMPARE(cell(window, 4, 0), QString());
        QCOMPARE(cell(window, 1, 0), QString("新疆维吾尔自治区伊犁哈萨克自治州代码对照汇总"));
        QCOMPARE(window.LabelRows->text(), QString("共 0 条"));

        // City scope locks the province and city lists, and the county list starts at the whole
        // entry.
        shell::RunContext city = runAt({"地级汇总", "150700", "内蒙古自治区", "呼伦贝尔市", ""});
        ui::THzForm3_4 cityWindow(folder.db(), city, prompter);
        QVERIFY(!cityWindow.ComboBox01->isEnabled() && !cityWindow.ComboBox02->isEnabled());
        QCOMPARE(cityWindow.ComboBox03->currentText(), ui::THzForm3_4::kWhole);
        // A result above 0 means the county comes after the whole entry at index 0.
        QVERIFY(cityWindow.ComboBox03->findText("阿荣旗") > 0);
    }

    // The whole country on a lazy grid: the count is shown, the grid holds
    // every row at once so Ctrl+End and the scroll bar reach the last, rows far
    // down appear while the headings stay on top, and the list is saved whole
    // from the database.
    void wholeScopeScrollsAndSaves()
    {
        test::TestFolder folder;
        // 40 enterprises times 60 positions gives 2400 listed rows. Enterprise codes run from
        // 100000000 to 139000000, and odd indexes go to 河南省, so each province gets 1200.
        constexpr int kEnterprises = 40, kPositions = 60;
        {
            db::Transaction transaction(folder.db());
            for (int e = 0; e < kEnterprises; ++e) {
                const std::string code = std::to_string(100 + e) + "000000";
                addEnterprise(folder.db(), code, e % 2 ? "河南省" : "内蒙古自治区", "某市", "某县");
                // Position codes are two digits: 1 to 9 get a leading zero ("01".."09"), then
                // "10".."60".
                for (int p = 0; p < kPositions; ++p)
                    test::addPosition(folder.db(), code, "001", "001", "001", (p < 9 ? "0" : "") + std::to_string(p + 1));
            }
            // All 2400 inserts are committed in a single transaction before the window opens and
            // queries.
            transaction.commit();
        }
        const int listed = kEnterprises * kPositions;
        const auto run = runAt({"国家汇总", "", "", "", ""});
        ui::ScriptedPrompter prompter;
        ui::THzForm3_4 window(folder.db(), run, prompter);
        window.resize(1000, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        choose(window.ComboBox01, "内蒙古自治区");
        QTest::mouseClick(window.BitBtn3, Qt::LeftButton);
        QTRY_VERIFY(!window.isBusy());
        // Only the 20 even-indexed enterprises lie in 内蒙古自治区: 20 × 60 = 1200.
        QCOMPARE(window.LabelRows->text(), QString("共 %1 条").arg(listed / 2));

        choose(window.ComboBox01, ui::THzForm3_4::kWhole);
        QTest::mouseClick(window.BitBtn3, Qt::LeftButton);
        QTRY_VERIFY(!window.isBusy());
        QCOMPARE(window.LabelRows->text(), QString("共 %1 条").arg(listed));
        QTableView* grid = window.AdvStringGrid1;
        // The whole list is loaded into the model at once, with no paging: kFixedRows heading rows
        // plus 2400 body rows.
        QCOMPARE(grid->model()->rowCount(), ui::THzForm3_4::kFixedRows + listed);

        // One Ctrl+End reaches the last row, more rows down than a page holds,
        // and its serial number fits its column.
        grid->setFocus();
        // The cursor starts on the first body row, so the End key has the full list to cross.
        grid->setCurrentIndex(grid->model()->index(ui::THzForm3_4::kFixedRows, 0));
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        QCOMPARE(grid->currentIndex().row(), ui::THzForm3_4::kFixedRows + listed - 1);
        QCOMPARE(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum());
        const QRect viewport = grid->viewport()->rect();
        const QModelIndex bottom = grid->indexAt(QPoint(5, viewport.bottom() - 2)).siblingAtColumn(0);
        QCOMPARE(bottom.row(), ui::THzForm3_4::kFixedRows + listed - 1);
        QCOMPARE(bottom.data().toString(), QString::number(listed));
        // The serial number 2400 must fit in column 0 with at least 6 pixels to spare.
        QVERIFY(grid->fontMetrics().horizontalAdvance(QString::number(listed)) < grid->columnWidth(0) - 6);
        QVERIFY(grid->fontMetrics().horizontalAdvance(bottom.siblingAtColumn(13).data().toString()) <=
                grid->columnWidth(13));
        // The last row belongs to enterprise index 39 (code 139000000) and position "60", which is
        // why its code ends in 00060.
        QCOMPARE(bottom.siblingAtColumn(13).data().toString().trimmed(), QString("13900000000100100060"));
        // The scroll bar's end is the list's end too.
        grid->verticalScrollBar()->setValue(0);
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QCOMPARE(grid->indexAt(QPoint(5, viewport.bottom() - 2)).row(), ui::THzForm3_4::kFixedRows + listed - 1);
        // Body row 1234 is 1234 = 20 × 60 + 34, which is enterprise index 20 and position index
        // 34; column 12 shows that position's number, 35.
        const QModelIndex middle = grid->model()->index(ui::THzForm3_4::kFixedRows + 1234, 12);
        QCOMPARE(middle.data().toString(), QString("35"));

        // The heading rows are drawn by a separate table view laid over the grid, so they stay at
        // the top while the body scrolls.
        auto* fixed = window.findChild<QTableView*>("AdvStringGrid1FixedRows");
        QVERIFY(fixed && fixed->isVisible());
        // The point is at column 13 of heading row 3, and the overlay's viewport, not the grid's,
        // is the widget found there.
        const QPoint headings(grid->columnViewportPosition(13) + 2, fixed->rowViewportPosition(3) + 2);
        QCOMPARE(grid->childAt(grid->viewport()->geometry().topLeft() + headings), fixed->viewport());
        QCOMPARE(fixed->indexAt(headings).data().toString(), QString("整体编号"));

        const QString file = QString::fromStdString((folder.dir() / "codes.csv").string());
        prompter.files.enqueue(file);
        QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
        QTRY_COMPARE(prompter.lastText(), QString("保存成功！"));
        QVERIFY(prompter.fileDialogs.last().defaultName.startsWith("全国代码对照汇总("));
        const auto lines = text::readCsvFile(file.toStdString());
        // One header line plus one line per listed row; the save reads from the database, not from
        // the grid.
        QCOMPARE(int(lines.size()), listed + 1);
        QCOMPARE(QString::fromStdString(lines.back()[13]), QString("13900000000100100060"));
    }
};

QTEST_MAIN(CodeComparisonWindowTest)
#include "test_code_comparison_window.moc"
