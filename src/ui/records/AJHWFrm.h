#pragma once
#include "records/BaysAndPositions.h"

#include "ui/common/EditorDialog.h"

#include <QStringList>

class QLineEdit;
class QPushButton;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class GbkLineEdit;
class Prompter;
class RecordGrid;

// "廒间货位": the bays of one warehouse and the cargo positions of one bay.
// The grids' selection and the fields below them always show the same bay and
// position; closing with typed changes asks to save them first.
class TAJHWForm : public EditorDialog {
    Q_OBJECT
public:
    TAJHWForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm,
              const QString& kdbm, const QString& cfbm, QWidget* parent = nullptr);

    QString currentBay() const { return currentBay_; }
    QString currentPosition() const { return currentPosition_; }

private:
    void buildControls();
    void refreshBays();
    void refreshPositions();
    void takeBay(int row);
    void takePosition(int row);
    void clearBay();
    void clearPosition();
    // The fields as they are now are what the grids hold.
    void remember();
    QStringList bayTexts() const;
    QStringList positionTexts() const;
    bool saveChanges() override;

    bool BitBtn1Click(); // 保存廒间信息
    void BitBtn4Click(); // 删除廒间信息
    bool BitBtn3Click(); // 保存货位信息
    void BitBtn2Click(); // 删除货位信息

    db::Database& db_;
    Prompter& prompter_;
    records::WarehouseOfBays warehouse_;
    QString currentBay_;
    QString currentPosition_;
    QString positionsBay_; // the bay of the position grid's last query
    QStringList rememberedBay_, rememberedPosition_;

    RecordGrid* DBGrid1;
    GbkLineEdit* Edit1;
    GbkLineEdit* Edit2;
    GbkLineEdit* Edit3;
    QPushButton* BitBtn1;
    QPushButton* BitBtn4;
    RecordGrid* DBGrid2;
    GbkLineEdit* Edit4;
    GbkLineEdit* Edit5;
    GbkLineEdit* Edit6;
    QPushButton* BitBtn3;
    QPushButton* BitBtn2;
    QPushButton* BitBtn5;
};

} // namespace veltora::ui
