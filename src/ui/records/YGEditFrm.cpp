/*
 * Plugs the tank record into the shared depot-child editor. It supplies the form's captions and
 * prompts, and a record descriptor that ties each on-screen field to a member of TankFields. The
 * descriptor also names the check, load and save functions from records. TYGEditForm only forwards
 * these with its arguments to DepotChildEditorOf, which does all the editing work.
 */
#include "ui/records/YGEditFrm.h"
#include "records/CodeChecks.h"

namespace veltora::ui {

namespace {

using F = records::TankFields;
using Field = EditorField<F>;

// The texts are aggregate-initialized by position, so their order must follow the members of
// DepotChildEditorTexts; a swapped pair would show one caption in another's place.
const DepotChildEditorTexts kTexts{
    "YGEditForm", "油罐信息维护", "油罐编号：", "YGBM", "油罐名称：", "YGYSBM", "油罐照片：",
    "此油罐编号已存在,是否覆盖原数据？", "油罐的经纬度无法识别，请重新填写！", 440,
};

// A function-local static is built on first call, with thread-safe initialization by the language;
// every editor then shares that one descriptor for the program's life.
const DepotChildRecord<F, records::LoadedTank>& tank()
{
    // The codeList entries also name the code table their choices come from. The six trailing
    // functions are matched to the descriptor's members by position: code check, field check,
    // completeness, overwrite question, load and save.
    static const DepotChildRecord<F, records::LoadedTank> record{
        records::tankTable,
        &F::ygbm,
        &F::ygmc,
        {
            Field::codeList("油罐规格：", "YGGG", &F::yggg, "dm_yggg"),
            Field::codeList("主要业务：", "ZYYW", &F::zyyw, "dm_zyyw"),
            Field::whole("设计罐容(吨)：", "SJGR", &F::sjgr),
            Field::whole("实际罐容(吨)：", "SHJGR", &F::shjgr),
            Field::decimal("直径(米)：", "ZJ", &F::zj),
            Field::decimal("装油线高度(米)：", "ZYGD", &F::zygd),
            Field::decimal("高度(米)：", "ZGD", &F::zgd),
            Field::codeList("油罐状态：", "YGZT", &F::ygzt, "dm_ygzt"),
            Field::codeList("使用情况：", "SYQK", &F::syqk, "dm_ygsyqk"),
            Field::checks("装备情况：",
                          {{"JRZZ", "加热设备", &F::jrzz},
                           {"CWZZ", "测温设备", &F::cwzz},
                           {"YWZZ", "液位设备", &F::ywzz},
                           {"QTZZ", "其他", &F::qtzz}},
                          4),
        },
        records::checkTankCode,
        records::checkTankFields,
        records::checkTankCompleteness,
        records::tankOverwriteNeedsQuestion,
        records::loadTank,
        records::saveTank,
    };
    return record;
}

} // namespace

TYGEditForm::TYGEditForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm,
                         const QString& kdbm, const QString& kdmc, const QString& ygbm, const QString& xzqhdm,
                         QWidget* parent)
    : DepotChildEditorOf(kTexts, tank(), ctx, db, prompter, qyzzjgdm, kdbm, kdmc, ygbm, xzqhdm, parent)
{
}

} // namespace veltora::ui
