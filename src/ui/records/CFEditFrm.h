#pragma once
#include "photos/PhotoFiles.h"
#include "records/WarehouseStore.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class CodeListComboBox;
class GbkLineEdit;
class Prompter;

// "仓房信息维护": edits one warehouse of a depot. An empty warehouse code
// starts a new one. Emits saved() after every save, so the list and the
// depot and enterprise editors show the new totals.
class TCFEditForm : public QDialog {
    Q_OBJECT
public:
    TCFEditForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm,
                const QString& kdbm, const QString& kdmc, const QString& cfbm, const QString& xzqhdm,
                QWidget* parent = nullptr);

    // The code of the warehouse loaded or last saved here; "" when none.
    QString savedCode() const { return savedCode_; }

signals:
    void saved();

private:
    void buildControls();
    void fillCodeLists(const records::LoadedWarehouse* row);
    void showRow(const records::LoadedWarehouse& row, bool setCheckBoxes);
    void showCoordinates(const records::LoadedWarehouse& row);
    records::WarehouseFields fields() const;
    void forgetPhoto();

    void CFBMExit();
    void CFBMChange();
    void BitBtn2Click(); // 保存
    void BitBtn3Click(); // 选择
    void BitBtn6Click(); // 浏览
    void BitBtn8Click(); // 廒间货位

    shell::RunContext& ctx_;
    db::Database& db_;
    Prompter& prompter_;
    QString xzqhdm_;

    QString savedCode_;
    QString lastLeftCode_;
    photos::PendingPhoto pending_;
    std::string storedPhotoPath_;
    QString photoFullPath_;

    QLineEdit* KDMC;
    QLineEdit* QYZZJGDM;
    QLineEdit* KDBM;
    GbkLineEdit* CFBM;
    GbkLineEdit* CFMC;
    GbkLineEdit* JSND;
    CodeListComboBox* CFLX;
    QRadioButton* RBSZ;
    QRadioButton* RBBZ;
    CodeListComboBox* CFJG_DM;
    CodeListComboBox* CFJG_QT;
    CodeListComboBox* CFJG_WD;
    GbkLineEdit* SJCR;
    GbkLineEdit* SHJCR;
    GbkLineEdit* C;
    GbkLineEdit* K;
    GbkLineEdit* YG;
    GbkLineEdit* Z;
    GbkLineEdit* ZG;
    CodeListComboBox* ZYYW;
    CodeListComboBox* CFZT;
    CodeListComboBox* CFSYQK;
    QCheckBox* JSJCW;
    QCheckBox* JXTF;
    QCheckBox* HLXZ;
    QCheckBox* DWCL;
    QCheckBox* QDCL;
    QCheckBox* QTJS;
    GbkLineEdit* REMARK;
    QLineEdit* cfzp;
    QLineEdit* JD;
    QLineEdit* WD;
    QPushButton* BitBtn2;
    QPushButton* BitBtn8;
    QPushButton* BitBtn5;
    QPushButton* BitBtn3;
    QPushButton* BitBtn6;
};

} // namespace veltora::ui
