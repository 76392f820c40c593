/*
 * Sets up the warehouse record editor by handing the shared depot-child editor its texts and a
 * field table. In that table each entry ties a caption and a column name to a WarehouseFields
 * member. It also passes the code check, field check, overwrite question, load and save functions.
 * The window adds one button that opens the bay-and-position editor for the stored warehouse.
 */
#include "ui/records/CFEditFrm.h"
#include "records/CodeChecks.h"
#include "ui/common/Prompter.h"
#include "ui/common/SlotGuard.h"
#include "ui/records/AJHWFrm.h"
#include "ui/records/RecordMessages.h"

#include <QPushButton>

namespace veltora::ui {

namespace {

using F = records::WarehouseFields;
using Field = EditorField<F>;

// Aggregate filled by position, so its order must follow DepotChildEditorTexts.
const DepotChildEditorTexts kTexts{
    "CFEditForm", "仓房信息维护", "仓房编号：", "CFBM", "仓房名称：", "CFMC", "仓房照片：",
    "此仓房编号已存在,是否覆盖原数据？", "仓房的经纬度无法识别，请重新填写！", 560,
};

const DepotChildRecord<F, records::LoadedWarehouse>& warehouse()
{
    // Built once on first call and shared by every warehouse form.
    static const DepotChildRecord<F, records::LoadedWarehouse> record{
        records::warehouseTable,
        &F::cfbm,
        &F::cfmc,
        {
            Field::codeList("仓房类型：", "CFLX", &F::cflx, "dm_cflx"),
            Field::radioPair("储粮方式：", {"RBSZ", "散装", nullptr}, {"RBBZ", "包装", &F::bagged}),
            Field::codeList("仓房结构_地面：", "CFJG_DM", &F::cfjgDm, model::floorStructures),
            Field::codeList("仓房结构_墙体：", "CFJG_QT", &F::cfjgQt, model::roofAndWallStructures),
            Field::codeList("仓房结构_屋面：", "CFJG_WD", &F::cfjgWd, model::roofAndWallStructures),
            Field::codeList("主要业务：", "ZYYW", &F::zyyw, "dm_zyyw"),
            Field::whole("设计仓容(吨)：", "SJCR", &F::sjcr),
            Field::whole("实际仓容(吨)：", "SHJCR", &F::shjcr),
            Field::decimal("仓内长度(米)：", "C", &F::cncd),
            Field::decimal("仓内宽度(米)：", "K", &F::cnkd),
            Field::decimal("檐口高度(米)：", "YG", &F::ykgd),
            Field::decimal("仓内直径(米)：", "Z", &F::cnzj),
            Field::decimal("装粮线高度(米)：", "ZG", &F::zlxgd),
            Field::codeList("仓房状态：", "CFZT", &F::cfzt, "dm_cfzt"),
            Field::codeList("使用情况：", "CFSYQK", &F::cfsyqk, "dm_cfsyqk"),
            Field::checks("保粮技术应用情况：",
                          {{"JSJCW", "计算机测温", &F::jsjcw},
                           {"JXTF", "机械通风", &F::jxtf},
                           {"HLXZ", "环流熏蒸", &F::hlxz},
                           {"DWCL", "低温储粮", &F::dwcl},
                           {"QDCL", "气调储粮", &F::qtcl},
                           {"QTJS", "其他", &F::qtjs}},
                          3),
        },
        records::checkWarehouseCode,
        records::checkWarehouseFields,
        nullptr,
        records::warehouseOverwriteNeedsQuestion,
        records::loadWarehouse,
        records::saveWarehouse,
    };
    return record;
}

} // namespace

TCFEditForm::TCFEditForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm,
                         const QString& kdbm, const QString& kdmc, const QString& cfbm, const QString& xzqhdm,
                         QWidget* parent)
    : DepotChildEditorOf(kTexts, warehouse(), ctx, db, prompter, qyzzjgdm, kdbm, kdmc, cfbm, xzqhdm, parent)
{
    // openBays runs through guarded, with the prompter reporting for this window.
    connect(addButton("BitBtn8", "廒间货位"), &QPushButton::clicked, this, guarded(prompter_, this, &TCFEditForm::openBays));
}

void TCFEditForm::openBays()
{
    // Uses the saved code, not the code field, so bays can only be edited for a warehouse that is
    // already stored.
    if (savedCode().isEmpty()) {
        prompter_.error(this, records::kOperationTitle, QStringLiteral("仓房信息为空，请先添加仓房信息或选择已有仓房！"));
        return;
    }
    const auto common = commonFields();
    // Enterprise and depot codes come from the form's shared fields, and the warehouse code comes
    // from the saved record.
    auto* bays = new TAJHWForm(ctx_, db_, prompter_, QString::fromStdString(common.qyzzjgdm),
                               QString::fromStdString(common.kdbm), savedCode(), this);
    // open() shows the dialog window-modally and returns at once, so the delete-on-close flag
    // frees it once the user closes it.
    bays->setAttribute(Qt::WA_DeleteOnClose);
    bays->open();
}

} // namespace veltora::ui
