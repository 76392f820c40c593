#pragma once
#include "records/TankStore.h"
#include "ui/records/DepotChildEditorOf.h"

namespace veltora::ui {

// "油罐信息维护": edits one tank of a depot; an empty tank code starts a new one.
class TYGEditForm : public DepotChildEditorOf<records::TankFields, records::LoadedTank> {
    Q_OBJECT
public:
    TYGEditForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm,
                const QString& kdbm, const QString& kdmc, const QString& ygbm, const QString& xzqhdm,
                QWidget* parent = nullptr);
};

} // namespace veltora::ui
