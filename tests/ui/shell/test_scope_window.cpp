/*
 * Tests the summary-scope dialog, where the chosen level decides which of the province, city and
 * county lists are enabled. Each list fills from the choice above it, and the xzqh field shows the
 * code of the deepest choice. BitBtn1 checks that the choice is complete and then saves it to the
 * userinfo row and to f.run.scope, emitting saved. BitBtn2 closes without saving. ScopeWindow
 * builds the form and looks up its widgets once by object name.
 */
#include "ShellFixture.h"
#include "ui/shell/HzjbForm.h"

#include <QPushButton>
#include <QSignalSpy>

using namespace veltora;
using namespace veltora::test;
using veltora::ui::Icon;
using veltora::ui::THzjbForm;

namespace {

// form must stay the first field: members are built in declaration order, and the child lookups in
// the constructor need the form to exist already.
struct ScopeWindow {
    THzjbForm form;
    QComboBox* level;
    QComboBox* province;
    QComboBox* city;
    QComboBox* county;
    QLineEdit* xzqh;

    explicit ScopeWindow(ShellFixture& f)
        : form(f.run, f.db(), f.prompter), level(child<QComboBox>(&form, "ComboBox1")),
          province(child<QComboBox>(&form, "ComboBox2")), city(child<QComboBox>(&form, "ComboBox3")),
          county(child<QComboBox>(&form, "ComboBox4")), xzqh(child<QLineEdit>(&form, "xzqh"))
    {
    }
    void ok() { QTest::mouseClick(child<QPushButton>(&form, "BitBtn1"), Qt::LeftButton); }
    // Returns the flags in province, city, county order, matching the expected lists in the tests.
    QList<bool> enabled() const { return {province->isEnabled(), city->isEnabled(), county->isEnabled()}; }
};

} // namespace

class ScopeWindowTest : public QObject {
    Q_OBJECT
private slots:
    // The dialog opens with six levels, nothing selected and the code field hidden.
    void cascadeDownToACounty()
    {
        ShellFixture f;
        shell::saveAccount(f.db(), "admin", "pw");
        ScopeWindow w(f);
        QCOMPARE(w.form.windowTitle(), QString("汇总级别设置"));
        QCOMPARE(w.level->count(), 6);
        QCOMPARE(w.level->itemText(0), QString("国家汇总"));
        QCOMPARE(w.level->currentIndex(), -1);
        QCOMPARE(w.enabled(), (QList<bool>{false, false, false}));
        QVERIFY(w.xzqh->isHidden());

        // The county level enables all three lists, but only the province list is filled until a
        // province is chosen.
        QVERIFY(choose(w.level, "县级汇总"));
        QCOMPARE(w.enabled(), (QList<bool>{true, true, true}));
        QCOMPARE(w.province->itemText(0), QString("北京市"));
        QVERIFY(w.city->count() == 0 && w.county->count() == 0);

        QVERIFY(choose(w.province, "河北省"));
        // The code follows the deepest choice made so far: the province gives 130000, then a city
        // 130200 or 130100, then a county 130102.
        QCOMPARE(w.xzqh->text(), QString("130000"));
        QCOMPARE(w.city->itemText(0), QString("石家庄市"));
        QVERIFY(choose(w.city, "唐山市"));
        QCOMPARE(w.xzqh->text(), QString("130200"));
        QVERIFY(choose(w.city, "石家庄市"));
        QCOMPARE(w.xzqh->text(), QString("130100"));
        QVERIFY(w.county->findText("长安区") >= 0);
        QVERIFY(choose(w.county, "长安区"));
        QCOMPARE(w.xzqh->text(), QString("130102"));

        // A new province empties the county list again.
        QVERIFY(choose(w.province, "山西省"));
        QCOMPARE(w.county->count(), 0);
        QVERIFY(choose(w.province, "河北省"));
        QVERIFY(choose(w.city, "石家庄市"));
        QVERIFY(choose(w.county, "长安区"));

        QSignalSpy saved(&w.form, &THzjbForm::saved);
        w.ok();
        QCOMPARE(saved.count(), 1);
        QCOMPARE(f.prompter.lastText(), QString("保存成功！"));
        QCOMPARE(f.prompter.messages.last().title, QString("操作提示"));
        QCOMPARE(w.form.result(), int(QDialog::Accepted));
        // Row layout: account name, level, code, province, city, county. Saving the scope keeps
        // the account written by saveAccount.
        const std::vector<std::string> expected{"admin", "县级汇总", "130102", "河北省", "石家庄市", "长安区"};
        QCOMPARE(userinfoRow(f.db()), expected);
        QCOMPARE(qs(f.run.scope.xian), QString("长安区"));
        QCOMPARE(qs(f.run.scope.hzxzqh), QString("130102"));
    }

    void levelsEnableTheirLists_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::newRow("national") << "国家汇总" << QList<bool>{false, false, false};
        QTest::newRow("province") << "省级汇总" << QList<bool>{true, false, false};
        QTest::newRow("city") << "地级汇总" << QList<bool>{true, true, false};
        // A level that names an organisation rather than a region type enables no list, like the
        // national level.
        QTest::newRow("organisation") << "黑龙江省农垦总局" << QList<bool>{false, false, false};
    }
    void levelsEnableTheirLists()
    {
        QFETCH(QString, level);
        QFETCH(QList<bool>, enabled);
        ShellFixture f;
        // A saved county scope is loaded first, so each level change must clear the lists and the
        // code that were filled from it.
        shell::saveScope(f.db(), {"县级汇总", "130102", "河北省", "石家庄市", "长安区"});
        ScopeWindow w(f);
        QVERIFY(choose(w.level, level));
        QCOMPARE(w.enabled(), enabled);
        QCOMPARE(w.xzqh->text(), QString());
        QCOMPARE(w.city->count() + w.county->count(), 0);
    }

    // Each row is one step short of what its level requires, from no level at all up to a county
    // level without a county.
    void incompleteChoicesAreRefused_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("province");
        QTest::addColumn<QString>("city");
        QTest::newRow("no level") << "" << "" << "";
        QTest::newRow("province level without province") << "省级汇总" << "" << "";
        QTest::newRow("city level with only a province") << "地级汇总" << "河北省" << "";
        QTest::newRow("county level without county") << "县级汇总" << "河北省" << "石家庄市";
    }
    void incompleteChoicesAreRefused()
    {
        QFETCH(QString, level);
        QFETCH(QString, province);
        QFETCH(QString, city);
        ShellFixture f;
        ScopeWindow w(f);
        if (!level.isEmpty())
            QVERIFY(choose(w.level, level));
        if (!province.isEmpty())
            QVERIFY(choose(w.province, province));
        if (!city.isEmpty())
            QVERIFY(choose(w.city, city));
        QSignalSpy saved(&w.form, &THzjbForm::saved);
        w.ok();
        QCOMPARE(f.prompter.lastText(), QString("请将数据输入完整！"));
        QCOMPARE(f.prompter.messages.last().title, QString("输入错误提示"));
        QCOMPARE(f.prompter.messages.last().icon, Icon::Information);
        QCOMPARE(saved.count(), 0);
        // Neither the stored row nor the in-memory scope changes on a refused save.
        QVERIFY(userinfoRow(f.db()).empty());
        QVERIFY(f.run.scope.hzjb.empty());
    }

    void nationalLeavesTheRegionsEmptyAndReopeningShowsTheSavedScope()
    {
        ShellFixture f;
        // No account is saved in this test, so the stored rows below have an empty first field.
        shell::saveScope(f.db(), {"地级汇总", "130100", "河北省", "石家庄市", ""});
        {
            ScopeWindow w(f);
            QCOMPARE(w.level->currentText(), QString("地级汇总"));
            QCOMPARE(w.province->currentText(), QString("河北省"));
            QCOMPARE(w.city->currentText(), QString("石家庄市"));
            QCOMPARE(w.enabled(), (QList<bool>{true, true, false}));
            QCOMPARE(w.xzqh->text(), QString("130100"));
            // Saving unchanged keeps the city's code, not the province's.
            w.ok();
            QCOMPARE(qs(userinfoRow(f.db()).at(2)), QString("130100"));
        }
        {
            ScopeWindow w(f);
            QVERIFY(choose(w.level, "国家汇总"));
            w.ok();
            const std::vector<std::string> expected{"", "国家汇总", "", "", "", ""};
            QCOMPARE(userinfoRow(f.db()), expected);
        }
        // A third dialog reads the national scope back, with every region list disabled.
        ScopeWindow w(f);
        QCOMPARE(w.level->currentText(), QString("国家汇总"));
        QCOMPARE(w.enabled(), (QList<bool>{false, false, false}));
    }

    void closingSavesNothing()
    {
        ShellFixture f;
        ScopeWindow w(f);
        QVERIFY(choose(w.level, "国家汇总"));
        // BitBtn2 rejects the dialog without any message or write.
        QTest::mouseClick(child<QPushButton>(&w.form, "BitBtn2"), Qt::LeftButton);
        QCOMPARE(w.form.result(), int(QDialog::Rejected));
        QVERIFY(userinfoRow(f.db()).empty());
        QVERIFY(f.prompter.messages.isEmpty());
    }
};

QTEST_MAIN(ScopeWindowTest)
#include "test_scope_window.moc"
