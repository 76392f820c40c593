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

CheckResult checkWarehouseFields(const WarehouseFields& f)
{
    const std::string cfbm = text::trimmed(f.cfbm);
    const std::string jsnd = text::trimmed(f.jsnd);

    if (text::trimmed(f.cfmc).empty())
        return info("请输入仓房名称", "CFMC");
    if (cfbm.empty())
        return info("请输入仓房编号", "CFBM");
    if (auto failure = checkWarehouseCode(cfbm))
        return failure;
    if (jsnd.empty())
        return warn("请输入建设年份", "JSND");
    if (characterCount(jsnd) != 4)
        return warn("建设年份长度应为4位", "JSND");
    if (!isValidConstructionYear(jsnd))
        return warn("建设年份无效", "JSND");
    if (f.cflx.label.empty())
        return info("请输入仓房类型 ", "CFLX");
    if (f.cfjgDm.label.empty())
        return info("请输入仓房地面结构", "CFJG_DM");
    if (f.cfjgQt.label.empty())
        return info("请输入仓房墙体结构", "CFJG_QT");
    if (f.cfjgWd.label.empty())
        return info("请输入仓房屋顶结构", "CFJG_WD");
    if (text::trimmed(f.shjcr).empty())
        return info("请输入实际仓容", "SHJCR");
    if (f.zyyw.label.empty())
        return info("请输入主要业务", "ZYYW");
    if (f.cfzt.label.empty())
        return info("请输入仓房状态", "CFZT");
    if (f.cfsyqk.label.empty())
        return info("请输入仓房使用情况", "CFSYQK");
    return checkPhotoRemarkAndPosition("仓房", f.photoName, f.remark, f.jd, f.wd);
}

} // namespace veltora::records
