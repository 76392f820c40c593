#pragma once
#include "records/TankStore.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class Prompter;
class RecordGrid;
class TYGEditForm;

// "油罐信息查询": the tanks of one depot. Emits totalsChanged() whenever
// a save or delete has rewritten the depot's and the enterprise's totals.
class TYGForm : public QDialog {
    Q_OBJECT
public:
    // The depot's region code names the photo folder of what the editor saves.
    TYGForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm, const QString& kdbm,
            const QString& kdmc, const QString& xzqhdm, QWidget* parent = nullptr);
    // As above with the region code stored for the depot.
    TYGForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm, const QString& kdbm,
            const QString& kdmc, QWidget* parent = nullptr);

    QString currentCode() const { return currentCode_; }
    QString currentRegion() const { return currentRegion_; }
    // The editor opened by "添加", "修改" or a double click, while it is open.
    TYGEditForm* editor() const { return editor_; }

signals:
    void totalsChanged();

private:
    void buildControls();
    // Re-runs the grid's last query; `clearRegion` empties the region code
    // when nothing is found.
    void refresh(bool clearRegion);
    void takeRow(int row);
    void openEditor(const QString& cfbm);

    void BitBtn1Click(); // 查询
    void BitBtn2Click(); // 添加
    void BitBtn3Click(); // 修改
    void BitBtn4Click(); // 删除

    shell::RunContext& ctx_;
    db::Database& db_;
    Prompter& prompter_;
    QString qyzzjgdm_, kdbm_, kdmc_;
    QString currentCode_;
    QString currentRegion_;
    QString depotRegion_; // stands in when the selection has no region code
    std::optional<records::TankFilter> filter_;
    TYGEditForm* editor_ = nullptr;

    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QComboBox* YGZP;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    QPushButton* BitBtn5;
    RecordGrid* DBGrid1;
};

} // namespace veltora::ui
