#pragma once
#include "records/WarehouseStore.h"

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
class TCFEditForm;

// "仓房信息查询": the warehouses of one depot. Emits totalsChanged() whenever
// a save or delete has rewritten the depot's and the enterprise's totals.
class TCFForm : public QDialog {
    Q_OBJECT
public:
    // The depot's region code names the photo folder of what the editor saves.
    TCFForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm, const QString& kdbm,
            const QString& kdmc, const QString& xzqhdm, QWidget* parent = nullptr);
    // As above with the region code stored for the depot.
    TCFForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm, const QString& kdbm,
            const QString& kdmc, QWidget* parent = nullptr);

    QString currentCode() const { return currentCode_; }
    QString currentRegion() const { return currentRegion_; }
    // The editor opened by "添加", "修改" or a double click, while it is open.
    TCFEditForm* editor() const { return editor_; }

signals:
    void totalsChanged();

private:
    void buildControls();
    // Re-runs the grid's last query; `clearRegion` empties the region code
    // when nothing is found, `deleted` shows the code column as after a delete.
    void refresh(bool clearRegion, bool deleted = false);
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
    std::optional<records::WarehouseFilter> filter_;
    TCFEditForm* editor_ = nullptr;

    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QComboBox* CFZP;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    QPushButton* BitBtn5;
    RecordGrid* DBGrid1;
};

} // namespace veltora::ui
