#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class Prompter;

// The login window. On success it copies the user's summary scope into the
// run context and accepts. When no account exists yet it asks for a new user
// name and password (with confirmation) instead, stores them and logs in.
class TDLForm : public QDialog {
    Q_OBJECT
public:
    TDLForm(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent = nullptr);

    // True while the window creates the first account.
    bool creatingAccount() const { return creating_; }

private:
    void loginClick();
    void createAccount();

    shell::RunContext& run_;
    db::Database& db_;
    Prompter& prompter_;
    bool creating_;

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* userId;
    QLineEdit* pwd;
    QLabel* pwd2Label;
    QLineEdit* pwd2;
    QPushButton* login;
    QPushButton* BitBtn1;
};

} // namespace veltora::ui
