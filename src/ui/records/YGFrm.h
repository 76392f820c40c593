#pragma once
#include "ui/records/DepotChildList.h"

namespace veltora::ui {

class TYGEditForm;

// "油罐信息查询": the tanks of one depot.
class TYGForm : public DepotChildList {
    Q_OBJECT
public:
    // The depot's region code names the photo folder of what the editor saves.
    TYGForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm, const QString& kdbm,
            const QString& kdmc, const QString& xzqhdm, QWidget* parent = nullptr);
    // As above with the region code stored for the depot.
    TYGForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm, const QString& kdbm,
            const QString& kdmc, QWidget* parent = nullptr);

    // The editor opened by "添加", "修改" or a double click, while it is open.
    TYGEditForm* editor() const;

private:
    DepotChildEditor* createEditor(const QString& code, const QString& xzqhdm) override;
};

} // namespace veltora::ui
