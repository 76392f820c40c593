#pragma once
#include "ui/records/DepotChildList.h"

namespace veltora::ui {

class TCFEditForm;

// "仓房信息查询": the warehouses of one depot.
class TCFForm : public DepotChildList {
    Q_OBJECT
public:
    // The depot's region code names the photo folder of what the editor saves.
    TCFForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm, const QString& kdbm,
            const QString& kdmc, const QString& xzqhdm, QWidget* parent = nullptr);
    // As above with the region code stored for the depot.
    TCFForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm, const QString& kdbm,
            const QString& kdmc, QWidget* parent = nullptr);

    // The editor opened by "添加", "修改" or a double click, while it is open.
    TCFEditForm* editor() const;

private:
    DepotChildEditor* createEditor(const QString& code, const QString& xzqhdm) override;
};

} // namespace veltora::ui
