/*
 * Checks the warehouse editor's fields in a fixed order, building each failure with info
 * (input-error title, information icon) or warn (operation title, warning icon) tagged with an
 * upper-case field name. Every failure goes through out.add, and a true return from it ends the
 * checks; the one-result overload collects into a fresh FieldFailures and returns its first().
 */
#include "records/WarehouseFields.h"
#include "records/CharacterCount.h"
#include "records/CodeChecks.h"
#include "records/DepotChildChecks.h"
#include "text/Trim.h"

namespace veltora::records {

namespace {

FieldFailure info(const char* message, const char* field)
{
    return {message, kInputErrorTitle, MessageIcon::Information, field};
}

FieldFailure warn(const char* message, const char* field)
{
    return {message, kOperationTitle, MessageIcon::Warning, field};
}

} // namespace

void checkWarehouseFields(const WarehouseFields& f, FieldFailures& out)
{
    const std::string cfbm = text::trimmed(f.cfbm);
    const std::string jsnd = text::trimmed(f.jsnd);

    // Each condition short-circuits, so out.add runs only for a failing field; whether checking
    // stops then is out.add's choice.
    if (text::trimmed(f.cfmc).empty() && out.add(info("请输入仓房名称", "CFMC")))
        return;
    if (cfbm.empty() && out.add(info("请输入仓房编号", "CFBM")))
        return;
    if (out.add(checkWarehouseCode(cfbm)))
        return;
    if (jsnd.empty() && out.add(warn("请输入建设年份", "JSND")))
        return;
    // The year's length is counted in characters, not bytes, before isValidConstructionYear judges
    // its value.
    if (characterCount(jsnd) != 4 && out.add(warn("建设年份长度应为4位", "JSND")))
        return;
    if (!isValidConstructionYear(jsnd) && out.add(warn("建设年份无效", "JSND")))
        return;
    if (f.cflx.label.empty() && out.add(info("请输入仓房类型 ", "CFLX")))
        return;
    if (f.cfjgDm.label.empty() && out.add(info("请输入仓房地面结构", "CFJG_DM")))
        return;
    if (f.cfjgQt.label.empty() && out.add(info("请输入仓房墙体结构", "CFJG_QT")))
        return;
    if (f.cfjgWd.label.empty() && out.add(info("请输入仓房屋顶结构", "CFJG_WD")))
        return;
    if (text::trimmed(f.shjcr).empty() && out.add(info("请输入实际仓容", "SHJCR")))
        return;
    if (f.zyyw.label.empty() && out.add(info("请输入主要业务", "ZYYW")))
        return;
    if (f.cfzt.label.empty() && out.add(info("请输入仓房状态", "CFZT")))
        return;
    if (f.cfsyqk.label.empty() && out.add(info("请输入仓房使用情况", "CFSYQK")))
        return;
    // Photo, remark and coordinate checks come last, given the kind name 仓房 with the photo name,
    // remark and typed coordinates.
    checkPhotoRemarkAndPosition("仓房", f.photoName, f.remark, f.jd, f.wd, out);
}

CheckResult checkWarehouseFields(const WarehouseFields& f)
{
    FieldFailures first;
    checkWarehouseFields(f, first);
    return first.first();
}

} // namespace veltora::records
