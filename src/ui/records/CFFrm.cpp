/*
 * The warehouse list dialog. It hands DepotChildList a descriptor that supplies the filter
 * captions, the code tables, the grid captions, the delete questions and the warehouse store's
 * list and delete calls. Its createEditor makes a TCFEditForm for the chosen or new code. The two
 * constructors differ only in whether the region code is passed in or looked up.
 */
#include "ui/records/CFFrm.h"
#include "records/WarehouseStore.h"
#include "ui/records/CFEditFrm.h"

namespace veltora::ui {

namespace {

const DepotChildListDescriptor& warehouses()
{
    // A function-local static, built on the first call and then shared by every TCFForm.
    static const DepotChildListDescriptor descriptor{
        "CFForm",
        "仓房信息查询",
        {"仓房编号：", "仓房名称：", "仓房类型：", "使用情况：", "仓房状态：", "仓房照片："},
        {"dm_cflx", "dm_cfsyqk", "dm_cfzt"},
        "CFZP",
        0,
        {"仓房编号", "仓房名称", "仓房类型", "使用情况", "仓房状态", "实际仓容", "仓房照片"},
        "仓房编码",
        "请选择仓房！",
        {"请确认是否删除仓房信息和附带的廒间、货位信息，编号为：%1！",
         "请再次确认是否删除仓房信息和附带的廒间、货位信息，编号为：%1！"},
        records::listWarehouses,
        records::deleteWarehouse,
    };
    return descriptor;
}

} // namespace

TCFForm::TCFForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm,
                 const QString& kdbm, const QString& kdmc, const QString& xzqhdm, QWidget* parent)
    : DepotChildList(warehouses(), ctx, db, prompter, qyzzjgdm, kdbm, kdmc, xzqhdm, parent)
{
}

// Passing std::nullopt makes DepotChildList read the depot's region code from the database.
TCFForm::TCFForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm,
                 const QString& kdbm, const QString& kdmc, QWidget* parent)
    : DepotChildList(warehouses(), ctx, db, prompter, qyzzjgdm, kdbm, kdmc, std::nullopt, parent)
{
}

// The static_cast relies on createEditor below creating a TCFEditForm.
TCFEditForm* TCFForm::editor() const { return static_cast<TCFEditForm*>(openEditor()); }

DepotChildEditor* TCFForm::createEditor(const QString& code, const QString& xzqhdm)
{
    // The code is "" for a new warehouse. The list becomes the editor's parent.
    return new TCFEditForm(ctx_, db_, prompter_, qyzzjgdm_, kdbm_, kdmc_, code, xzqhdm, this);
}

} // namespace veltora::ui
