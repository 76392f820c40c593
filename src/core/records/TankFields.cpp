#include "records/TankFields.h"
#include "records/CharacterCount.h"
#include "records/DepotChildChecks.h"
#include "text/Trim.h"

namespace veltora::records {

namespace {

FieldFailure info(const char* message, const char* field)
{
    return {message, kInputErrorTitle, MessageIcon::Information, field};
}

FieldFailure warn(const char* message)
{
    return {message, kOperationTitle, MessageIcon::Warning, ""};
}

} // namespace

CheckResult checkTankFields(const TankFields& f)
{
    const std::string ygbm = text::trimmed(f.ygbm);

    if (text::trimmed(f.ygmc).empty())
        return info("请输入油罐名称", "YGYSBM");
    if (ygbm.empty())
        return info("请输入油罐编号", "YGBM");
    if (ygbm == "000")
        return info("油罐编号无效，油罐编号从001开始", "YGBM");
    if (text::trimmed(f.jsnd).empty())
        return info("请输入建设年份", "JSND");
    if (f.yggg.label.empty())
        return info("请输入油罐规格", "YGGG");
    if (text::trimmed(f.shjgr).empty())
        return info("请输入实际罐容", "SHJGR");
    if (f.ygzt.label.empty())
        return info("请输入油罐状态", "YGZT");
    if (f.syqk.label.empty())
        return info("请输入使用情况 ", "SYQK");
    if (auto failure = checkPhotoRemarkAndPosition("油罐", f.photoName, f.remark, f.jd, f.wd))
        return failure;
    if (f.zyyw.label.empty())
        return info("请输入主要业务 ", "ZYYW");
    return std::nullopt;
}

CheckResult checkTankCompleteness(const TankFields& f)
{
    const std::string jsnd = text::trimmed(f.jsnd);
    for (const auto* t : {&f.qyzzjgdm, &f.kdbm, &f.ygbm, &f.ygmc, &f.yggg.label, &f.jsnd, &f.shjgr, &f.syqk.label,
                          &f.ygzt.label})
        if (text::trimmed(*t).empty())
            return warn("请将信息填写完整！");
    if (characterCount(text::trimmed(f.qyzzjgdm)) != 9)
        return warn("组织机构代码长度应为9位！");
    if (characterCount(text::trimmed(f.kdbm)) != 3)
        return warn("库区编号长度应为3位！");
    if (characterCount(text::trimmed(f.ygbm)) != 3)
        return warn("油管编号长度应为3位！");
    if (characterCount(jsnd) != 4)
        return warn("建筑年份长度应为4位！");
    if (!isValidConstructionYear(jsnd))
        return warn("建筑年份无效！");
    return std::nullopt;
}

} // namespace veltora::records
