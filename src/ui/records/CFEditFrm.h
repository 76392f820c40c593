#pragma once
#include "records/WarehouseStore.h"
#include "ui/records/DepotChildEditorOf.h"

namespace veltora::ui {

// "仓房信息维护": edits one warehouse of a depot (an empty code starts a new
// one), and opens the bays and positions of the saved warehouse.
class TCFEditForm : public DepotChildEditorOf<records::WarehouseFields, records::LoadedWarehouse> {
    Q_OBJECT
public:
    TCFEditForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm,
                const QString& kdbm, const QString& kdmc, const QString& cfbm, const QString& xzqhdm,
                QWidget* parent = nullptr);

private:
    void openBays();
};

} // namespace veltora::ui
