#include "records/TankFields.h"
#include "records/CharacterCount.h"
#include "records/WarehouseFields.h"
#include "text/Gbk.h"
#include "text/Trim.h"
#include "text/Validators.h"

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

constexpr std::size_t kShortestRemark = 10;

} // namespace

CheckResult checkTankFields(const TankFields& f)
{
    const std::string ygbm = text::trimmed(f.ygbm);
    const std::string remark = text::trimmed(f.remark);
    const std::string jd = text::trimmed(f.jd);
    const std::string wd = text::trimmed(f.wd);
    const bool noPhoto = text::trimmed(f.photoName).empty();
    const bool photo = !f.photoName.empty();
    const bool shortRemark = text::gbkByteLength(f.remark) < kShortestRemark;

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
    if (noPhoto && remark.empty())
        return info("油罐照片未上传，请在备注栏中填写理由！", "REMARK");
    if (photo && remark.empty() && (jd.empty() || wd.empty()))
        return info("油罐照片中不含经纬度信息，请在备注栏中填写理由！", "REMARK");
    if (noPhoto && shortRemark)
        return info("备注信息长度5-20个汉字！", "REMARK");
    if (photo && shortRemark && jd.empty() && wd.empty())
        return info("备注信息长度5-20个汉字！", "REMARK");
    if (!jd.empty() && !text::IsSixDecimals(jd))
        return info("请输入正确的经度，小数点后保留6位！", "JD");
    if (!wd.empty() && !text::IsSixDecimals(wd))
        return info("请输入正确的纬度，小数点后保留6位！", "WD");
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
