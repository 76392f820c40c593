#include "../core/documents/SurveyRows.h"
#include "support/TestFolder.h"
#include "ui/common/ScriptedPrompter.h"
#include "ui/reports/HzForm3_4.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace veltora;

class CodeComparisonWindowTest : public QObject {
    Q_OBJECT

    static shell::RunContext runAt(const shell::SummaryScope& scope)
    {
        shell::RunContext run;
        run.scope = scope;
        run.reportTitle = "代码对照汇总";
        run.summaryUnitCaption = "汇总单位：测试";
        return run;
    }

    static void fill(db::Database& db)
    {
        test::insertRow(db, "tz_qiye", {{"qyzzjgdm", "200000000"}, {"qymc", "甲库"}, {"sheng", "内蒙古自治区"},
                                        {"shi", "呼伦贝尔市"}, {"xian", "阿荣旗"}});
        test::insertRow(db, "tz_kudian", {{"qyzzjgdm", "200000000"}, {"kdbm", "001"}, {"kdmc", "一库"}});
        test::insertRow(db, "tz_cangfang", {{"qyzzjgdm", "200000000"}, {"kdbm", "001"}, {"cfbm", "001"}});
        test::addPosition(db, "200000000", "001", "001", "001", "01");
        test::addTank(db, "200000000", "001", "007");
    }

private slots:
    void queryFillsTheGridAndSaves()
    {
        test::TestFolder folder;
        fill(folder.db());
        const auto run = runAt({"县级汇总", "150721", "内蒙古自治区", "呼伦贝尔市", "阿荣旗"});
        ui::ScriptedPrompter prompter;
        ui::THzForm3_4 window(folder.db(), run, prompter);
        QVERIFY(!window.ComboBox01->isEnabled() && !window.ComboBox03->isEnabled());
        QCOMPARE(window.ComboBox03->currentText(), QString("阿荣旗"));
        QCOMPARE(window.AdvStringGrid1->item(1, 0)->text(), QString("内蒙古自治区呼伦贝尔市阿荣旗代码对照汇总"));
        QCOMPARE(window.AdvStringGrid1->rowCount(), 5);

        QTest::mouseClick(window.BitBtn3, Qt::LeftButton);
        QVERIFY(window.isBusy() && !window.BitBtn1->isEnabled() && !window.BitBtn3->isEnabled());
        QTRY_VERIFY(!window.isBusy());
        QCOMPARE(window.AdvStringGrid1->rowCount(), 6);
        QCOMPARE(window.AdvStringGrid1->item(4, 0)->text(), QString("1"));
        QCOMPARE(window.AdvStringGrid1->item(5, 13)->text(), QString("  20000000000100700001  "));
        QCOMPARE(window.AdvStringGrid1->item(5, 10)->text(), QString("000"));

        const QString file = QString::fromStdString((folder.dir() / "codes.xlsx").string());
        prompter.files.enqueue(file);
        QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
        QTRY_COMPARE(prompter.lastText(), QString("保存成功！"));
        QVERIFY(prompter.fileDialogs.last().defaultName.startsWith("内蒙古自治区呼伦贝尔市阿荣旗代码对照汇总("));
        QVERIFY(QFile::exists(file));
    }

    void provinceChoiceCascades()
    {
        test::TestFolder folder;
        const auto run = runAt({"国家汇总", "", "", "", ""});
        ui::ScriptedPrompter prompter;
        ui::THzForm3_4 window(folder.db(), run, prompter);
        QVERIFY(window.ComboBox01->isEnabled());
        const int xinjiang = window.ComboBox01->findText("新疆维吾尔自治区");
        QVERIFY(xinjiang >= 0);
        window.ComboBox01->setCurrentIndex(xinjiang);
        emit window.ComboBox01->activated(xinjiang);
        QVERIFY(window.ComboBox02->findText("伊犁哈萨克自治州") >= 0);
        QCOMPARE(window.ComboBox02->currentIndex(), 0);
        QVERIFY(window.ComboBox03->count() > 0);

        QTest::mouseClick(window.BitBtn3, Qt::LeftButton); // nothing there: the one empty body row stays
        QTRY_VERIFY(!window.isBusy());
        QCOMPARE(window.AdvStringGrid1->rowCount(), 5);
        QCOMPARE(window.AdvStringGrid1->item(4, 0)->text(), QString());
    }
};

QTEST_MAIN(CodeComparisonWindowTest)
#include "test_code_comparison_window.moc"
