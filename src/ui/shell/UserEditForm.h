#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace veltora::db { class Database; }

namespace veltora::ui {

class Prompter;

// Changes the user name and password of the login account (the first
// userinfo row), once its current password is given (asked only when the
// account has one). The change takes effect at the next login.
class TUserEditForm : public QDialog {
    Q_OBJECT
public:
    TUserEditForm(db::Database& db, Prompter& prompter, QWidget* parent = nullptr);

private:
    void save();

    db::Database& db_;
    Prompter& prompter_;
    QLineEdit* Ediunit;
    QLineEdit* EditOld;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn5;
};

} // namespace veltora::ui
