#pragma once
#include "photos/PhotoFiles.h"
#include "records/TankStore.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class CodeListComboBox;
class GbkLineEdit;
class Prompter;

// "油罐信息维护": edits one tank of a depot; an empty tank code starts a new
// one. Emits saved() after every save.
class TYGEditForm : public QDialog {
    Q_OBJECT
public:
    TYGEditForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm,
                const QString& kdbm, const QString& kdmc, const QString& ygbm, const QString& xzqhdm,
                QWidget* parent = nullptr);

signals:
    void saved();

private:
    void buildControls();
    void fillCodeLists(const records::LoadedTank* row);
    void showRow(const records::LoadedTank& row, bool setCheckBoxes);
    records::TankFields fields() const;
    void forgetPhoto();

    void YGBMExit();
    void YGBMChange();
    void BitBtn2Click(); // 保存
    void BitBtn3Click(); // 选择
    void BitBtn6Click(); // 浏览

    shell::RunContext& ctx_;
    db::Database& db_;
    Prompter& prompter_;
    QString xzqhdm_;

    QString lastLeftCode_;
    photos::PendingPhoto pending_;
    std::string storedPhotoPath_;
    QString photoFullPath_;

    QLineEdit* KDMC;
    QLineEdit* QYZZJGDM;
    QLineEdit* KDBM;
    GbkLineEdit* YGBM;
    GbkLineEdit* YGYSBM;
    GbkLineEdit* JSND;
    CodeListComboBox* YGGG;
    GbkLineEdit* SJGR;
    GbkLineEdit* SHJGR;
    GbkLineEdit* ZJ;
    GbkLineEdit* ZYGD;
    GbkLineEdit* ZGD;
    CodeListComboBox* ZYYW;
    CodeListComboBox* YGZT;
    CodeListComboBox* SYQK;
    QCheckBox* JRZZ;
    QCheckBox* CWZZ;
    QCheckBox* YWZZ;
    QCheckBox* QTZZ;
    GbkLineEdit* REMARK;
    QLineEdit* cfzp;
    QLineEdit* JD;
    QLineEdit* WD;
    QPushButton* BitBtn2;
    QPushButton* BitBtn5;
    QPushButton* BitBtn3;
    QPushButton* BitBtn6;
};

} // namespace veltora::ui
