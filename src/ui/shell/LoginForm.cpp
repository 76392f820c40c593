/*
 * Runs the login dialog, which in its first-use mode also creates the account. creating_ is set at
 * construction from whether any account exists. It decides the button caption, the hint line and
 * whether the confirmation row shows. The login button routes to createAccount() or loginClick(),
 * and any exception either throws is shown as an error without closing the window. createAccount()
 * stores the new account, leaves creating mode and then performs an ordinary login with the same
 * fields.
 */
#include "ui/shell/LoginForm.h"
#include "shell/Accounts.h"
#include "shell/RunContext.h"
#include "text/Trim.h"
#include "ui/common/Prompter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
const QString kPromptTitle = QStringLiteral("操作提示");

} // namespace

TDLForm::TDLForm(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent)
    : QDialog(parent), run_(run), db_(db), prompter_(prompter), creating_(!shell::hasAccount(db))
{
    setObjectName("TDLForm");
    setWindowTitle(QStringLiteral("系统登录"));

    Label1 = new QLabel(run.settings.summaryEdition() ? QStringLiteral("Veltora（汇总版）")
                                                      : QStringLiteral("Veltora（企业版）"));
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    QFont titleFont = Label1->font();
    titleFont.setPointSize(titleFont.pointSize() + 8);
    titleFont.setBold(true);
    Label1->setFont(titleFont);

    Label2 = new QLabel(QStringLiteral("首次使用，请设置登录用户名和密码。"));
    Label2->setObjectName("Label2");
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setVisible(creating_);

    userId = new QLineEdit(QStringLiteral("admin"));
    userId->setObjectName("userId");
    // The name starts as "admin". Outside first use it is replaced by the first stored user name
    // when one exists.
    if (auto name = shell::firstUserName(db); name && !creating_)
        userId->setText(qs(*name));
    pwd = new QLineEdit;
    pwd->setObjectName("pwd");
    pwd->setEchoMode(QLineEdit::Password);
    pwd2 = new QLineEdit;
    pwd2->setObjectName("pwd2");
    pwd2->setEchoMode(QLineEdit::Password);
    pwd2Label = new QLabel(QStringLiteral("密码确认："));

    login = new QPushButton(creating_ ? QStringLiteral("创建并登录") : QStringLiteral("登录"));
    login->setObjectName("login");
    login->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("关闭"));
    BitBtn1->setObjectName("BitBtn1");

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("用户名："), userId);
    fields->addRow(QStringLiteral("密  码："), pwd);
    fields->addRow(pwd2Label, pwd2);
    // The confirmation row is in the layout in both modes but is visible only while the first
    // account is being created.
    pwd2Label->setVisible(creating_);
    pwd2->setVisible(creating_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(login);
    buttons->addWidget(BitBtn1);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(36, 24, 36, 24);
    layout->setSpacing(14);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(login, &QPushButton::clicked, this, [this] {
        try {
            creating_ ? createAccount() : loginClick();
        } catch (const std::exception& e) {
            prompter_.error(this, QStringLiteral("错误"), QString::fromUtf8(e.what()));
        }
    });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    pwd->setFocus();
}

void TDLForm::loginClick()
{
    const std::string name = userId->text().toStdString();
    const std::string password = pwd->text().toStdString();
    // checkLoginFields returns a message when the fields are unusable, and that message is shown
    // as given. Authentication is tried only when it returns nothing.
    if (auto problem = shell::checkLoginFields(name, password)) {
        prompter_.warning(this, kPromptTitle, qs(*problem));
        return;
    }
    auto scope = shell::authenticate(db_, name, password);
    if (!scope) {
        prompter_.warning(this, kPromptTitle, QStringLiteral("用户不存在或密码不符！"));
        return;
    }
    run_.scope = *scope;
    // The summary-unit caption is set only for a summary-edition user whose level is non-blank
    // after trimming. Otherwise it is cleared, so a caption from an earlier login does not carry
    // over.
    const bool scoped = !text::trimmed(scope->hzjb).empty() && run_.settings.summaryEdition();
    run_.summaryUnitCaption = scoped ? shell::summaryUnitCaption(*scope) : std::string();
    accept();
}

void TDLForm::createAccount()
{
    const std::string name = userId->text().toStdString();
    const std::string password = pwd->text().toStdString();
    if (auto problem = shell::checkAccount(name, password, pwd2->text().toStdString())) {
        prompter_.warning(this, kPromptTitle, qs(problem->message));
        using F = shell::AccountProblem::Field;
        (problem->focus == F::Name ? userId : problem->focus == F::Password ? pwd : pwd2)->setFocus();
        return;
    }
    shell::saveAccount(db_, name, password);
    // creating_ is cleared before logging in, so if the login step then fails, the button acts as
    // a plain login rather than creating the account again.
    creating_ = false;
    loginClick();
}

} // namespace veltora::ui
