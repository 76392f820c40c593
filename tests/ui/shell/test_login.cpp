/*
 * Tests the login dialog TDLForm against a fresh program folder from ShellFixture. Each test
 * stores an account or scope straight into the database, builds the form over the fixture's run
 * context, database and scripted prompter, then types and clicks as a user would. The prompter
 * records messages instead of showing them, so tests read its message list to check what the user
 * was told and with which title and icon. Data-driven tests pair a _data method that fills rows
 * with a test that reads them through QFETCH.
 */
#include "ShellFixture.h"
#include "ui/shell/LoginForm.h"
#include "ui/shell/StartupMessages.h"

#include <fstream>

#include <QLabel>
#include <QPushButton>

using namespace veltora;
using namespace veltora::test;
using veltora::ui::Icon;
using veltora::ui::TDLForm;

class LoginTest : public QObject {
    Q_OBJECT
private slots:
    // The rows cover versions 0, 1 and 2; version 2 is expected to give the same enterprise title
    // as version 0.
    void titleAndPresetName_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("title");
        QTest::newRow("enterprise") << 0 << "Veltora（企业版）";
        QTest::newRow("version 2 is the enterprise edition") << 2 << "Veltora（企业版）";
        QTest::newRow("summary") << 1 << "Veltora（汇总版）";
    }
    void titleAndPresetName()
    {
        QFETCH(int, version);
        QFETCH(QString, title);
        ShellFixture f(version);
        // With an account stored, the form must open in login mode with that account's name
        // already in userId.
        shell::saveAccount(f.db(), "张三", "pw");
        TDLForm form(f.run, f.db(), f.prompter);
        QCOMPARE(form.windowTitle(), QString("系统登录"));
        QCOMPARE(child<QLabel>(&form, "Label1")->text(), title);
        QCOMPARE(child<QLineEdit>(&form, "userId")->text(), QString("张三"));
        QCOMPARE(child<QLineEdit>(&form, "pwd")->echoMode(), QLineEdit::Password);
        QVERIFY(!form.creatingAccount());
    }

    void trimmedNameInAnyCaseLogsInAndCopiesTheScope_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("unitCaption");
        QTest::newRow("summary") << 1 << "汇总单位：河北省  ";
        QTest::newRow("enterprise") << 0 << "";
    }
    void trimmedNameInAnyCaseLogsInAndCopiesTheScope()
    {
        QFETCH(int, version);
        QFETCH(QString, unitCaption);
        ShellFixture f(version);
        // The stored name differs in case from the typed "  ADMIN ", and both typed fields carry
        // extra spaces, so acceptance shows the name is trimmed and compared without case and the
        // password is trimmed.
        shell::saveAccount(f.db(), "Admin", "secret");
        shell::saveScope(f.db(), {"省级汇总", "130000", "河北省", "", ""});
        TDLForm form(f.run, f.db(), f.prompter);
        typeInto(child<QLineEdit>(&form, "userId"), "  ADMIN ");
        typeInto(child<QLineEdit>(&form, "pwd"), " secret  ");
        QTest::mouseClick(child<QPushButton>(&form, "login"), Qt::LeftButton);
        // Accepted means the dialog closed through accept; the prompter staying empty shows no
        // warning came first.
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(f.prompter.messages.isEmpty());
        QCOMPARE(qs(f.run.scope.hzjb), QString("省级汇总"));
        QCOMPARE(qs(f.run.scope.sheng), QString("河北省"));
        QCOMPARE(qs(f.run.scope.hzxzqh), QString("130000"));
        // Only the summary edition (version 1) fills the unit caption from the copied scope,
        // trailing spaces included; the enterprise row expects it empty.
        QCOMPARE(qs(f.run.summaryUnitCaption), unitCaption);
    }

    void failuresAreReportedAndTheWindowStays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // Space-only entries count as empty after trimming. A wrong-case password and an unknown
        // user get the same message, so the text does not tell which one was wrong.
        QTest::newRow("empty name") << "  " << "secret" << "请将信息填写完整！";
        QTest::newRow("empty password") << "admin" << "   " << "请将信息填写完整！";
        QTest::newRow("wrong password") << "admin" << "Secret" << "用户不存在或密码不符！";
        QTest::newRow("unknown user") << "root" << "secret" << "用户不存在或密码不符！";
    }
    void failuresAreReportedAndTheWindowStays()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        ShellFixture f;
        shell::saveAccount(f.db(), "admin", "secret");
        TDLForm form(f.run, f.db(), f.prompter);
        // Shown so that isVisible can prove a failed attempt leaves the window open.
        form.show();
        typeInto(child<QLineEdit>(&form, "userId"), name);
        typeInto(child<QLineEdit>(&form, "pwd"), password);
        QTest::mouseClick(child<QPushButton>(&form, "login"), Qt::LeftButton);
        QCOMPARE(f.prompter.messages.size(), 1);
        QCOMPARE(f.prompter.lastText(), message);
        QCOMPARE(f.prompter.messages.last().title, QString("操作提示"));
        QCOMPARE(f.prompter.messages.last().icon, Icon::Warning);
        QVERIFY(form.isVisible());
        // No login happened, so the scope is still unset.
        QVERIFY(f.run.scope.hzjb.empty());

        // Trying again without limit: the right password still gets in.
        typeInto(child<QLineEdit>(&form, "userId"), "admin");
        typeInto(child<QLineEdit>(&form, "pwd"), "secret");
        QTest::mouseClick(child<QPushButton>(&form, "login"), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    // With no account stored, the form switches to creating one: "admin" is preset and the
    // confirmation field pwd2 is shown.
    void firstStartCreatesTheAccount()
    {
        ShellFixture f;
        TDLForm form(f.run, f.db(), f.prompter);
        // Focus is only reported inside the active window, so the hasFocus checks below need this.
        QVERIFY(showActive(&form));
        QVERIFY(form.creatingAccount());
        auto* userId = child<QLineEdit>(&form, "userId");
        auto* pwd = child<QLineEdit>(&form, "pwd");
        auto* pwd2 = child<QLineEdit>(&form, "pwd2");
        auto* login = child<QPushButton>(&form, "login");
        QCOMPARE(userId->text(), QString("admin"));
        QVERIFY(pwd2->isVisible());

        struct Attempt {
            const char* name;
            const char* password;
            const char* confirmation;
            const char* message;
            QLineEdit* focus;
        };
        // Checked in field order (name, password, confirmation), each refusal names the field that
        // must get focus. The confirmation is compared with case: "pW" does not match "pw".
        const Attempt refused[] = {
            {" ", "pw", "pw", "请输入用户名！", userId},
            {"管理员", "", "pw", "请填入密码！", pwd},
            {"管理员", "pw", "pW", "密码和确认密码不一致，请重新填写！", pwd2},
        };
        for (const auto& a : refused) {
            typeInto(userId, QString::fromUtf8(a.name));
            typeInto(pwd, a.password);
            typeInto(pwd2, a.confirmation);
            QTest::mouseClick(login, Qt::LeftButton);
            QCOMPARE(f.prompter.lastText(), QString::fromUtf8(a.message));
            QCOMPARE(f.prompter.messages.last().title, QString("操作提示"));
            QVERIFY2(a.focus->hasFocus(), a.message);
            // Each refused attempt must leave the database without any account.
            QVERIFY(!shell::hasAccount(f.db()));
        }

        typeInto(userId, "管理员");
        // The trailing space is trimmed before storing: authenticating with "new pw" succeeds, and
        // the first userinfo row holds the new name in f2.
        typeInto(pwd, "new pw ");
        typeInto(pwd2, "new pw ");
        QTest::mouseClick(login, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(shell::authenticate(f.db(), "管理员", "new pw"));
        QCOMPARE(qs(userinfoRow(f.db()).at(0)), QString("管理员"));
    }

    void settingsThatAreNotIntegersAreReportedOnce()
    {
        ShellFixture f;
        // version=1 is a valid integer; freshTime=fast and recordcount=1e3 are not, since "1e3" is
        // not an integer literal.
        std::ofstream(f.folder.dir() / "conf.ini") << "[sys]\nversion=1\n[sys_op]\nfreshTime=fast\n"
                                                      "[record]\nrecordcount=1e3\n";
        const auto settings = shell::Settings::load(f.folder.dir() / "conf.ini");
        ui::reportInvalidSettings(f.prompter, settings);
        // All bad keys arrive in one warning, each as section/key, and the valid sys/version is
        // left out.
        QCOMPARE(f.prompter.messages.size(), 1);
        QCOMPARE(f.prompter.messages.first().icon, Icon::Warning);
        QVERIFY(f.prompter.lastText().contains("sys_op/freshTime"));
        QVERIFY(f.prompter.lastText().contains("record/recordcount"));
        QVERIFY(!f.prompter.lastText().contains("sys/version"));

        ui::ScriptedPrompter quiet;
        // A missing settings file yields no invalid keys, so nothing is reported.
        ui::reportInvalidSettings(quiet, shell::Settings::load(f.folder.dir() / "absent.ini"));
        QVERIFY(quiet.messages.isEmpty());
    }

    void closeButtonEndsWithoutLogin()
    {
        ShellFixture f;
        shell::saveAccount(f.db(), "admin", "pw");
        TDLForm form(f.run, f.db(), f.prompter);
        form.show();
        // BitBtn1 is the close button: it rejects the dialog and hides it, and the user is not
        // logged in.
        QTest::mouseClick(child<QPushButton>(&form, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(!form.isVisible());
    }
};

QTEST_MAIN(LoginTest)
#include "test_login.moc"
