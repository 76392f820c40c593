/*
 * Tests the enterprise editor TQIYEEditForm and the list TQIYEForm against a fixture database. The
 * cases cover the order of validation messages, saving and overwriting, loading a record by its
 * typed code, upper-casing of the code, two-step deletion, filtering, reading long lists in pages,
 * and keeping the selection and search across refreshes. fillNewEnterprise puts every required
 * field in a valid state, so each test changes only the field it probes. Results are read back
 * through f.text as one string, so several columns are often concatenated into one expected value.
 */
#include "RecordWindowDriver.h"
#include "ui/records/IndicatorPanel.h"
#include "ui/records/RecordListGrid.h"
#include "ui/records/QIYEEditFrm.h"
#include "ui/records/QIYEFrm.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>

#include <fstream>

using namespace veltora;
using test::child;

namespace {

// Fills the editor's required fields. Tests that call it then expect Edit7 to read 河南省郑州市金水区 and
// xzqhdm to be stored as 410105, both following from chooseRegion.
void fillNewEnterprise(QWidget* editor, const QString& code)
{
    test::setText(editor, "Edit6", "郑州金粮储备库有限公司");
    test::setText(editor, "Edit5", code);
    test::setText(editor, "Edit9", "450000");
    test::choose(editor, "ComboBox1", "国有企业");
    test::choose(editor, "ComboBox2", "收储");
    test::chooseRegion(editor);
    child<QCheckBox>(editor, "CheckBox2")->setChecked(true);
    test::choose(editor, "Edit3", "地方企业");
    test::setText(editor, "Edit2", "张建国");
    test::setText(editor, "Edit13", "李娜");
    test::setText(editor, "Edit14", "王强");
}

} // namespace

class EnterpriseWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void newEnterpriseIsSavedAndOverwriteIsAsked()
    {
        test::RecordWindowFixture f;
        ui::TQIYEEditForm editor(f.context, f.db(), f.prompter, {});
        QCOMPARE(editor.windowTitle(), QString("企业信息维护"));
        // Records each emission of saved, so a successful save can be shown to emit exactly once.
        QSignalSpy saved(&editor, &ui::TQIYEEditForm::saved);

        // Nothing typed: the first check speaks and focuses its field.
        test::click(&editor, "BitBtn2");
        QCOMPARE(f.prompter.lastText(), QString("请输入企业名称"));
        QCOMPARE(f.prompter.messages.last().title, QString("输入错误提示"));

        // The depot list refuses before the first save.
        test::click(&editor, "BitBtn6");
        QCOMPARE(f.prompter.lastText(), QString("企业信息为空，请先添加企业信息或选择已有企业！"));

        fillNewEnterprise(&editor, "41010500X");
        QCOMPARE(child<QLineEdit>(&editor, "Edit7")->text(), QString("河南省郑州市金水区"));
        // A non-numeric value in Edit19 is now the only fault. The save refuses, and the count
        // shows nothing reached tz_qiye.
        test::setText(&editor, "Edit19", "x");
        test::click(&editor, "BitBtn2");
        QCOMPARE(f.prompter.lastText(), QString("请输入正确的持证质量检验员人数"));
        QCOMPARE(f.text("SELECT count(*) FROM tz_qiye"), std::string("0"));

        test::setText(&editor, "Edit19", "0");
        test::click(&editor, "BitBtn2");
        QCOMPARE(f.prompter.lastText(), QString("数据保存成功！"));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(editor.target(), QString("41010500X"));
        // Concatenates qyxzbh, jyywlxbh, xzqhdm, lsgx and bzzj_fou, so one comparison checks what
        // the combo boxes, the region and the ticked CheckBox2 stored.
        QCOMPARE(f.text("SELECT qyxzbh || jyywlxbh || xzqhdm || lsgx || bzzj_fou FROM tz_qiye"),
                 std::string("0101410105地方企业1"));

        // Saving again asks; Cancel writes nothing.
        test::setText(&editor, "Edit6", "郑州金粮储备库");
        test::click(&editor, "BitBtn2");
        QCOMPARE(f.prompter.lastText(), QString("此企业已存在,是否覆盖原数据？"));
        QCOMPARE(f.prompter.messages.last().buttons, ui::Buttons::OkCancel);
        // ifnull shows xgsj still null and the old name kept, so the refused overwrite changed no
        // column.
        QCOMPARE(f.text("SELECT qymc || ifnull(xgsj, '-') FROM tz_qiye"), std::string("郑州金粮储备库有限公司-"));
        f.prompter.answers.enqueue(ui::Answer::Ok);
        test::click(&editor, "BitBtn2");
        QCOMPARE(f.prompter.lastText(), QString("数据保存成功！"));
        QCOMPARE(f.text("SELECT qymc FROM tz_qiye"), std::string("郑州金粮储备库"));
        // Only the accepted overwrite fills xgsj, here with a 19-character value.
        QCOMPARE(f.text("SELECT length(xgsj) FROM tz_qiye"), std::string("19"));
    }

    void branchCheckFocusesTheControlToChange()
    {
        test::RecordWindowFixture f;
        ui::TQIYEEditForm editor(f.context, f.db(), f.prompter, "");
        editor.show();
        // The window is activated so the focus move after each refusal can be seen through
        // focusWidget.
        QApplication::setActiveWindow(&editor);
        fillNewEnterprise(&editor, "41010500X");
        // 中央企业 requires both a company and a branch. Both refusals have the same text, but each
        // moves focus to the box still empty: first ComboBox3, then ComboBox4 once a company is
        // chosen.
        test::choose(&editor, "Edit3", "中央企业");
        test::click(&editor, "BitBtn2");
        QCOMPARE(f.prompter.lastText(), QString("请选择分公司"));
        QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>(&editor, "ComboBox3"));
        test::choose(&editor, "ComboBox3", "中粮集团有限责任公司");
        test::click(&editor, "BitBtn2");
        QCOMPARE(f.prompter.lastText(), QString("请选择分公司"));
        QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>(&editor, "ComboBox4"));
    }

    void typingAnExistingCodeLoadsIt()
    {
        test::RecordWindowFixture f;
        // The existing row has company yqmc and branch fgs set, so loading it must fill both
        // dependent boxes and enable the branch box.
        f.db().exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, sheng, shi, xian, xzqhdm, lsgx, yqmc, fgs, qyxzmc, kqh, zdmj)"
                    " VALUES ('12345678X', '兵团粮库', '河南省', '郑州市', '金水区', '410105', '中央企业',"
                    " '新疆生产建设兵团', '第二师', '国有企业', 2, 300)");
        ui::TQIYEEditForm editor(f.context, f.db(), f.prompter, {});
        test::setText(&editor, "Edit5", "12345678X");
        QCOMPARE(editor.target(), QString("12345678X"));
        QCOMPARE(child<QLineEdit>(&editor, "Edit6")->text(), QString("兵团粮库"));
        QCOMPARE(child<QComboBox>(&editor, "ComboBox3")->currentText(), QString("新疆生产建设兵团"));
        QCOMPARE(child<QComboBox>(&editor, "ComboBox4")->currentText(), QString("第二师"));
        QVERIFY(child<QComboBox>(&editor, "ComboBox4")->isEnabled());
        QCOMPARE(child<QComboBox>(&editor, "ComboBox01")->currentText(), QString("河南省"));
        QCOMPARE(child<QLineEdit>(&editor, "MaskEdit35")->text(), QString("2"));
        QCOMPARE(child<QLineEdit>(&editor, "MaskEdit12")->text(), QString("300"));
        // MaskEdit12 shows the loaded zdmj but cannot be edited.
        QVERIFY(child<QLineEdit>(&editor, "MaskEdit12")->isReadOnly());

        // One character changed: the indicators read 0 and the form is a new enterprise.
        test::setText(&editor, "Edit5", "12345678Y");
        // The target clears and indicator fields such as MaskEdit35 reset to 0, while Edit6 keeps
        // the loaded name, so the typed details carry over to the new enterprise.
        QCOMPARE(editor.target(), QString());
        QCOMPARE(child<QLineEdit>(&editor, "MaskEdit35")->text(), QString("0"));
        QCOMPARE(child<QLineEdit>(&editor, "Edit6")->text(), QString("兵团粮库"));

        // Another affiliation clears and disables company and branch.
        test::choose(&editor, "Edit3", "地方企业");
        QVERIFY(!child<QComboBox>(&editor, "ComboBox3")->isEnabled());
        QVERIFY(!child<QComboBox>(&editor, "ComboBox4")->isEnabled());
        QCOMPARE(child<QComboBox>(&editor, "ComboBox3")->currentText(), QString());
    }

    // A check character typed "x" is entered "X", in the editor and in the
    // list's filter, so the same enterprise is never stored twice.
    void organisationCodeIsEnteredInUpperCase()
    {
        test::RecordWindowFixture f;
        ui::TQIYEEditForm editor(f.context, f.db(), f.prompter, {});
        fillNewEnterprise(&editor, "");
        auto* code = child<QLineEdit>(&editor, "Edit5");
        // The lower-case check character comes out as X, and the hyphen typed after it is
        // rejected.
        QTest::keyClicks(code, "41010075x");
        QCOMPARE(code->text(), QString("41010075X"));
        QTest::keyClicks(code, "-");
        QCOMPARE(code->text(), QString("41010075X"));
        test::click(&editor, "BitBtn2");
        // group_concat shows exactly one stored code, in upper case.
        QCOMPARE(f.text("SELECT group_concat(qyzzjgdm) FROM tz_qiye"), std::string("41010075X"));

        ui::TQIYEForm list(f.context, f.db(), f.prompter);
        auto* filter = child<QLineEdit>(&list, "Edit1");
        // The list filter upper-cases too, so typing 75x finds 41010075X.
        QTest::keyClicks(filter, "75x");
        QCOMPARE(filter->text(), QString("75X"));
        test::click(&list, "BitBtn1");
        QCOMPARE(list.selectedEnterprise(), QString("41010075X"));
    }

    void listDeletesOnlyAfterTwoConfirmations()
    {
        test::RecordWindowFixture f;
        f.db().exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES ('12345678X', '甲', '1'), ('12345678', '乙', '2');"
                    "INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdsypath) VALUES ('12345678X', '001', 'upload/images/x_p.jpg');");
        // A photo file named by the depot's kdsypath; the full delete must remove it along with
        // the rows.
        const auto photo = f.folder.dir() / "upload/images/x_p.jpg";
        // Only the file's existence matters, not its contents.
        std::ofstream(photo) << "jpeg";

        ui::TQIYEForm list(f.context, f.db(), f.prompter);
        QCOMPARE(list.grid()->rowCount(), 2);
        QCOMPARE(list.grid()->caption(6), QString("仓房总仓容"));
        QCOMPARE(list.grid()->columnWidth(2), 200);
        QCOMPARE(list.selectedEnterprise(), QString("12345678X"));
        // Without version set, the custom query button stays hidden.
        QVERIFY(!child<QPushButton>(&list, "BitBtn6")->isVisibleTo(&list));

        // Only one Ok is queued. The first confirmation passes and the second gets no answer, so
        // two messages are shown and the depot row, the photo and both grid rows remain.
        f.prompter.answers.enqueue(ui::Answer::Ok);
        test::click(&list, "BitBtn4");
        QCOMPARE(f.prompter.messages.size(), 2);
        QCOMPARE(f.prompter.lastText(),
                 QString("请再次确认是否删除企业信息和附带的库区、仓房、廒间、货位、油罐信息，编号为：12345678X！"));
        QCOMPARE(f.text("SELECT count(*) FROM tz_kudian"), std::string("1"));
        QVERIFY(std::filesystem::exists(photo));
        QCOMPARE(list.grid()->rowCount(), 2);

        // Two Oks pass both confirmations. The enterprise, its depot row and the photo go, and the
        // selection moves to the remaining row.
        f.prompter.answers.enqueue(ui::Answer::Ok);
        f.prompter.answers.enqueue(ui::Answer::Ok);
        test::click(&list, "BitBtn4");
        QCOMPARE(f.text("SELECT group_concat(qyzzjgdm) FROM tz_qiye"), std::string("12345678"));
        QCOMPARE(f.text("SELECT count(*) FROM tz_kudian"), std::string("0"));
        QVERIFY(!std::filesystem::exists(photo));
        QCOMPARE(list.selectedEnterprise(), QString("12345678"));
    }

    void listFiltersAndEmptyGrid()
    {
        test::RecordWindowFixture f;
        ui::TQIYEForm empty(f.context, f.db(), f.prompter);
        QCOMPARE(empty.selectedEnterprise(), QString());
        // On an empty grid, edit and delete refuse with messages instead of acting.
        test::click(&empty, "BitBtn3");
        QCOMPARE(f.prompter.lastText(), QString("请选择需要修改的数据！"));
        QCOMPARE(f.prompter.messages.last().icon, ui::Icon::Error);
        test::click(&empty, "BitBtn4");
        QCOMPARE(f.prompter.lastText(), QString("请选择要删除的记录！"));

        // The names 100%粮 and 1000粮 test the Edit2 filter: 0% finds only 100%粮, so % is matched as
        // a character, not as a wildcard that would also match 1000粮.
        f.db().exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm, sheng) VALUES"
                    " ('000000001', '100%粮', '1', '河南省'), ('000000002', '1000粮', '2', '河北省')");
        f.context.settings.version = 1;
        ui::TQIYEForm list(f.context, f.db(), f.prompter);
        QVERIFY(child<QPushButton>(&list, "BitBtn6")->isVisibleTo(&list));
        test::setText(&list, "Edit2", "0%");
        test::click(&list, "BitBtn1");
        QCOMPARE(list.grid()->rowCount(), 1);
        QCOMPARE(list.selectedEnterprise(), QString("000000001"));
        test::setText(&list, "Edit2", "");
        // Partial province text 河北 selects the enterprise in 河北省.
        child<QComboBox>(&list, "ComboBox2")->setCurrentText("河北");
        test::click(&list, "BitBtn1");
        QCOMPARE(list.selectedEnterprise(), QString("000000002"));
    }

    // A list longer than the pages its model keeps: the count, row numbers of
    // five digits, the keyboard and a double-click on rows read late, and rows
    // read again rightly after their pages were dropped.
    void longListReadsItsRowsAsItScrolls()
    {
        test::RecordWindowFixture f;
        // A recursive CTE inserts 4500 rows with codes 000000001 to 000004500 and names 粮库1 to
        // 粮库4500.
        f.db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4500)"
                    " INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) SELECT printf('%09d', i), '粮库' || i, '410102' FROM n");
        // Row r holds code r + 1, zero-padded to nine digits; for example, row 4499 holds
        // 000004500.
        auto code = [](int row) { return QString("%1").arg(row + 1, 9, 10, QChar('0')); };
        ui::TQIYEForm list(f.context, f.db(), f.prompter);
        QCOMPARE(child<QLabel>(&list, "ListStatus")->text(), QString("共 4500 条记录"));
        auto* grid = list.grid();
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The vertical header must be wider than five digits, so row numbers like 4500 fit.
        QVERIFY(grid->verticalHeader()->width() > grid->verticalHeader()->fontMetrics().horizontalAdvance("99999"));
        QCOMPARE(grid->model()->headerData(4499, Qt::Vertical).toString(), QString("4500"));

        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(list.selectedEnterprise(), code(4499));
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(list.selectedEnterprise(), code(4498));
        // Reads every 50th row backwards from the end, so pages are fetched in reverse order.
        for (int row = 4499; row >= 0; row -= 50)
            QCOMPARE(grid->cell(row, 0), code(row));
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(list.selectedEnterprise(), code(0));
        // Row 4499 is read again after the jump back home, checking that it still reads rightly
        // once its page may have been dropped.
        QCOMPARE(grid->cell(4499, 1), QString("粮库4500"));

        QTest::keyClick(grid, Qt::Key_PageDown);
        // The row PageDown reached; the centre of its second cell is the double-click target.
        const int row = grid->currentRow();
        QVERIFY(row > 0);
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        // A double-click is a click and then the second press.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        auto* editor = list.findChild<ui::TQIYEEditForm*>();
        QVERIFY(editor);
        // The editor opens on the double-clicked row, shown by its code in Edit5.
        QCOMPARE(child<QLineEdit>(editor, "Edit5")->text(), code(row));
    }

    // After the editor saves, the requeried list stays on the saved
    // enterprise instead of going back to the first row.
    void listStaysOnTheSavedEnterprise()
    {
        test::RecordWindowFixture f;
        f.db().exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES"
                    " ('000000001', '甲粮库', '410105'), ('000000002', '乙粮库', '410105'), ('000000003', '丙粮库', '410105')");
        ui::TQIYEForm list(f.context, f.db(), f.prompter);
        auto* grid = list.grid();
        // The third row is made current before editing.
        grid->setCurrentIndex(grid->model()->index(2, 0));
        QCOMPARE(list.selectedEnterprise(), QString("000000003"));

        test::click(&list, "BitBtn3");
        auto* editor = list.findChild<ui::TQIYEEditForm*>();
        QVERIFY(editor);
        // Uses the selected row's code, so the save is an overwrite that the queued Ok accepts.
        fillNewEnterprise(editor, "000000003");
        test::setText(editor, "Edit6", "丙粮库（新名）");
        test::setText(editor, "Edit19", "0");
        f.prompter.answers.enqueue(ui::Answer::Ok);
        test::click(editor, "BitBtn2");
        QCOMPARE(f.prompter.lastText(), QString("数据保存成功！"));
        QCOMPARE(f.text("SELECT qymc FROM tz_qiye WHERE qyzzjgdm = '000000003'"), std::string("丙粮库（新名）"));
        // After the save refreshes the list, the current row is still 2 and it shows the new name.
        QCOMPARE(grid->currentRow(), 2);
        QCOMPARE(list.selectedEnterprise(), QString("000000003"));
        QCOMPARE(grid->cell(2, 1), QString("丙粮库（新名）"));
    }

    // A search result stays on screen when the list refreshes after a delete
    // (it fell back to the filter panel and showed every enterprise), and the
    // filter panel says what the list shows.
    void listKeepsItsSearchWhenItRefreshes()
    {
        test::RecordWindowFixture f;
        f.db().exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES"
                    " ('000000001', '甲粮库', '1'), ('000000002', '乙粮库', '2'), ('000000003', '乙油库', '3')");
        f.context.settings.version = 1;
        ui::TQIYEForm list(f.context, f.db(), f.prompter);
        auto* status = child<QLabel>(&list, "ListStatus");
        QCOMPARE(status->text(), QString("共 3 条记录"));

        // applyCondition takes an SQL fragment with bound values; 乙% keeps 乙粮库 and 乙油库.
        list.applyCondition({"qymc LIKE ?", {std::string("乙%")}});
        QCOMPARE(list.grid()->rowCount(), 2);
        QVERIFY(status->text().startsWith("显示自定义查询的结果，共 2 条记录"));

        f.prompter.answers.enqueue(ui::Answer::Ok);
        f.prompter.answers.enqueue(ui::Answer::Ok);
        // Deletes the selected 000000002 after two confirmations. The refreshed list keeps the
        // search and shows only 000000003.
        test::click(&list, "BitBtn4");
        QCOMPARE(f.text("SELECT group_concat(qyzzjgdm) FROM tz_qiye"), std::string("000000001,000000003"));
        QCOMPARE(list.grid()->rowCount(), 1);
        QCOMPARE(list.selectedEnterprise(), QString("000000003"));
        QVERIFY(status->text().startsWith("显示自定义查询的结果，共 1 条记录"));

        // BitBtn1 applies the filter panel, dropping the custom search: the two remaining rows
        // show, and the status loses its search prefix.
        test::click(&list, "BitBtn1");
        QCOMPARE(list.grid()->rowCount(), 2);
        QCOMPARE(status->text(), QString("共 2 条记录"));
    }
};

QTEST_MAIN(EnterpriseWindowsTest)
#include "test_enterprise_windows.moc"
