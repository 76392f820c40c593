/*
 * Tests the login-account dialog, whose BitBtn3 runs its checks in a fixed order: current
 * password, name, password, confirmation, then whether the two match. The first failing check
 * shows a warning, focuses its field and leaves the stored account unchanged. When every check
 * passes, the trimmed name and password replace the account while the row's scope columns are
 * kept, and the form hides.
 */
#include "ShellFixture.h"
#include "ui/shell/UserEditForm.h"

#include <QPushButton>

using namespace veltora;
using namespace veltora::test;
using veltora::ui::Icon;
using veltora::ui::TUserEditForm;

class UserEditTest : public QObject {
    Q_OBJECT
private slots:
    void checksStopAtTheFirstFailure_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The current password is asked first: without it nothing else is looked at.
        QTest::newRow("no current password") << "   " << "" << "new" << "new" << "请填入原密码！" << "EditOld";
        QTest::newRow("a wrong current password")
            << "admin" << "old1" << "new" << "new" << "原密码不正确，请重新填写！" << "EditOld";
        // The current password is compared case-sensitively: "OLD" does not match "old".
        QTest::newRow("the current password of another letter case")
            << "admin" << "OLD" << "new" << "new" << "原密码不正确，请重新填写！" << "EditOld";
        // A name of blanks counts as empty, but it is only reported once the current password is
        // right.
        QTest::newRow("no name") << "   " << "old" << "" << "" << "请输入用户名！" << "Ediunit";
        QTest::newRow("no password") << "admin" << "old" << "" << "x" << "请填入密码！" << "Edit1";
        // An empty password or an empty confirmation gives the same message and focuses Edit1.
        QTest::newRow("no confirmation") << "admin" << "old" << "x" << "" << "请填入密码！" << "Edit1";
        QTest::newRow("differing") << "admin" << "old" << "abc" << "abd" << "密码和确认密码不一致，请重新填写！"
                                   << "Edit2";
        // The two passwords are compared before trimming, so a trailing blank makes them differ.
        QTest::newRow("differing by a blank") << "admin" << "old" << "abc " << "abc"
                                              << "密码和确认密码不一致，请重新填写！" << "Edit2";
    }
    void checksStopAtTheFirstFailure()
    {
        QFETCH(QString, name);
        QFETCH(QString, current);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ShellFixture f;
        shell::saveAccount(f.db(), "admin", "old");
        TUserEditForm form(f.db(), f.prompter);
        // The form must be the active window, or the focus check below would not see the field
        // that the failing check focused.
        QVERIFY(showActive(&form));
        typeInto(child<QLineEdit>(&form, "Ediunit"), name);
        typeInto(child<QLineEdit>(&form, "EditOld"), current);
        typeInto(child<QLineEdit>(&form, "Edit1"), password);
        typeInto(child<QLineEdit>(&form, "Edit2"), confirmation);
        QTest::mouseClick(child<QPushButton>(&form, "BitBtn3"), Qt::LeftButton);
        QCOMPARE(f.prompter.texts(), QStringList{message});
        QCOMPARE(f.prompter.messages.last().title, QString("操作提示"));
        QCOMPARE(f.prompter.messages.last().icon, Icon::Warning);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(form.isVisible());
        // The old password still works and the new one does not, so a failed check writes nothing.
        QVERIFY(shell::authenticate(f.db(), "admin", "old"));
        QVERIFY(!shell::authenticate(f.db(), "admin", "new"));
    }

    void savesTrimmedNameAndPasswordKeepingTheScope()
    {
        ShellFixture f;
        shell::saveAccount(f.db(), "admin", "old");
        shell::saveScope(f.db(), {"国家汇总", "", "", "", ""});
        f.run.scope.hzjb = "国家汇总";
        TUserEditForm form(f.db(), f.prompter);
        QCOMPARE(form.windowTitle(), QString("登录用户维护"));
        QCOMPARE(child<QLineEdit>(&form, "Ediunit")->text(), QString("admin"));
        QVERIFY(child<QLineEdit>(&form, "Edit1")->text().isEmpty());
        form.show();
        // Blanks around the name and password are trimmed on save, so the login later succeeds
        // with "new pw" without its trailing blank.
        typeInto(child<QLineEdit>(&form, "Ediunit"), " 统计员 ");
        typeInto(child<QLineEdit>(&form, "EditOld"), "old");
        typeInto(child<QLineEdit>(&form, "Edit1"), "new pw ");
        typeInto(child<QLineEdit>(&form, "Edit2"), "new pw ");
        QTest::mouseClick(child<QPushButton>(&form, "BitBtn3"), Qt::LeftButton);
        QCOMPARE(f.prompter.texts(), QStringList{"内容修改成功！"});
        QCOMPARE(f.prompter.messages.last().icon, Icon::Information);
        QVERIFY(!form.isVisible());
        QVERIFY(shell::authenticate(f.db(), "统计员", "new pw"));
        QVERIFY(!shell::authenticate(f.db(), "admin", "old"));
        // The scope column saved earlier survives the account change.
        QCOMPARE(qs(userinfoRow(f.db()).at(1)), QString("国家汇总"));
    }

    // Without an account there is no current password to ask for.
    void anEmptyTableGetsItsFirstRow()
    {
        // With an empty table the form suggests "admin" and disables the current-password field.
        ShellFixture f;
        TUserEditForm form(f.db(), f.prompter);
        QCOMPARE(child<QLineEdit>(&form, "Ediunit")->text(), QString("admin"));
        QVERIFY(!child<QLineEdit>(&form, "EditOld")->isEnabled());
        typeInto(child<QLineEdit>(&form, "Edit1"), "pw");
        typeInto(child<QLineEdit>(&form, "Edit2"), "pw");
        QTest::mouseClick(child<QPushButton>(&form, "BitBtn3"), Qt::LeftButton);
        // Logging in as "ADMIN" succeeds, so the user name is matched case-insensitively, unlike
        // the password.
        QVERIFY(shell::authenticate(f.db(), "ADMIN", "pw"));
    }
};

QTEST_MAIN(UserEditTest)
#include "test_user_edit.moc"
