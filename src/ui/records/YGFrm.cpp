/*
 * Lists the tanks of one depot through the shared DepotChildList, configured by a static
 * descriptor. The descriptor holds the filter captions, code tables, grid headings, prompts and
 * the records functions that list and delete tanks. The two constructors differ only in whether a
 * region code is given or left as std::nullopt. The base calls createEditor to build a TYGEditForm
 * for a tank code, and editor() hands that open editor back with its own type.
 */
#include "ui/records/YGFrm.h"
#include "records/TankStore.h"
#include "ui/records/YGEditFrm.h"

namespace veltora::ui {

namespace {

const DepotChildListDescriptor& tanks()
{
    // Every field is positional, so the captions, code tables, photo column and messages must stay
    // in the order DepotChildListDescriptor declares them.
    static const DepotChildListDescriptor descriptor{
        "YGForm",
        "油罐信息查询",
        {"油罐编号：", "油罐名称：", "油罐规格：", "使用情况：", "油罐状态：", "油罐照片："},
        {"dm_yggg", "dm_ygsyqk", "dm_ygzt"},
        "YGZP",
        -1,
        {"油罐编号", "油罐名称", "油罐规格", "使用情况", "油罐状态", "实际罐容", "油罐照片"},
        "油罐编号",
        "请选择油罐！",
        {"请确认是否删除油罐信息，编号为：%1！"},
        records::listTanks,
        records::deleteTank,
    };
    return descriptor;
}

} // namespace

TYGForm::TYGForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm,
                 const QString& kdbm, const QString& kdmc, const QString& xzqhdm, QWidget* parent)
    : DepotChildList(tanks(), ctx, db, prompter, qyzzjgdm, kdbm, kdmc, xzqhdm, parent)
{
}

TYGForm::TYGForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm,
                 const QString& kdbm, const QString& kdmc, QWidget* parent)
    : DepotChildList(tanks(), ctx, db, prompter, qyzzjgdm, kdbm, kdmc, std::nullopt, parent)
{
}

// The static_cast relies on createEditor below being what builds the open editor, and it only ever
// builds a TYGEditForm.
TYGEditForm* TYGForm::editor() const { return static_cast<TYGEditForm*>(openEditor()); }

DepotChildEditor* TYGForm::createEditor(const QString& code, const QString& xzqhdm)
{
    return new TYGEditForm(ctx_, db_, prompter_, qyzzjgdm_, kdbm_, kdmc_, code, xzqhdm, this);
}

} // namespace veltora::ui
