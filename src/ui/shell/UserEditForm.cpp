/*
 * Builds the dialog for the login account's name and password, then checks and writes them through
 * the shell account functions when 保存 is pressed. The constructor fills the name from the first
 * stored user and keeps "admin" when there is none. It enables the old-password field only when
 * that account already has a password, and save() reads that enabled state to decide whether to
 * verify the old password. Checks run in order: old password, then checkAccount, then saveAccount.
 * Any failure warns and returns with the dialog still open; only success closes it.
 */
#include "ui/shell/UserEditForm.h"
#include "shell/Accounts.h"
#include "ui/common/Prompter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::ui {

TUserEditForm::TUserEditForm(db::Database& db, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), prompter_(prompter)
{
    setObjectName("TUserEditForm");
    setWindowTitle(QStringLiteral("登录用户维护"));
    auto* heading = new QLabel(QStringLiteral("登录信息维护"));
    heading->setObjectName("Label1");
    QFont font = heading->font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);

    Ediunit = new QLineEdit(QStringLiteral("admin"));
    Ediunit->setObjectName("Ediunit");
    // firstUserName gives an empty optional when no user is stored, and then the "admin" preset
    // stays.
    if (auto name = shell::firstUserName(db))
        Ediunit->setText(QString::fromStdString(*name));
    EditOld = new QLineEdit;
    EditOld->setObjectName("EditOld");
    EditOld->setEchoMode(QLineEdit::Password);
    // save() reads this enabled state again, so it doubles as the flag for verifying the old
    // password; an account without a password skips that check entirely.
    EditOld->setEnabled(shell::firstAccountHasPassword(db));
    Edit1 = new QLineEdit;
    Edit1->setObjectName("Edit1");
    Edit1->setEchoMode(QLineEdit::Password);
    Edit2 = new QLineEdit;
    Edit2->setObjectName("Edit2");
    Edit2->setEchoMode(QLineEdit::Password);
    BitBtn3 = new QPushButton(QStringLiteral("保存"));
    BitBtn3->setObjectName("BitBtn3");
    BitBtn5 = new QPushButton(QStringLiteral("返回"));
    BitBtn5->setObjectName("BitBtn5");

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("用户名："), Ediunit);
    fields->addRow(QStringLiteral("原密码："), EditOld);
    fields->addRow(QStringLiteral("密码："), Edit1);
    fields->addRow(QStringLiteral("密码确认："), Edit2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn5);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    connect(BitBtn3, &QPushButton::clicked, this, &TUserEditForm::save);
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
}

void TUserEditForm::save()
{
    const QString title = QStringLiteral("操作提示");
    const std::string name = Ediunit->text().toStdString();
    const std::string password = Edit1->text().toStdString();
    if (EditOld->isEnabled()) {
        const std::string current = EditOld->text().toStdString();
        // An empty entry and a wrong one get different messages; either way the old-password text
        // is selected and focused for retyping, and nothing is checked further.
        if (current.empty() || !shell::isFirstAccountPassword(db_, current)) {
            prompter_.warning(this, title,
                              current.empty() ? QStringLiteral("请填入原密码！")
                                              : QStringLiteral("原密码不正确，请重新填写！"));
            EditOld->selectAll();
            EditOld->setFocus();
            return;
        }
    }
    // checkAccount gets the name, the new password and its confirmation, and returns a problem
    // only when something is wrong, naming the field to focus.
    if (auto problem = shell::checkAccount(name, password, Edit2->text().toStdString())) {
        prompter_.warning(this, title, QString::fromStdString(problem->message));
        using F = shell::AccountProblem::Field;
        (problem->focus == F::Name ? Ediunit : problem->focus == F::Password ? Edit1 : Edit2)->setFocus();
        return;
    }
    // A failed write shows the exception text and leaves the dialog open, so the entries are not
    // lost.
    try {
        shell::saveAccount(db_, name, password);
    } catch (const std::exception& e) {
        prompter_.error(this, QStringLiteral("错误"), QString::fromUtf8(e.what()));
        return;
    }
    prompter_.information(this, title, QStringLiteral("内容修改成功！"));
    // The dialog closes with Accepted only after a successful save; 返回 closes it through reject.
    accept();
}

} // namespace veltora::ui
