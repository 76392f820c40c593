#include "records/WarehouseFields.h"
#include "records/CharacterCount.h"
#include "text/Gbk.h"
#include "text/Numbers.h"
#include "text/Trim.h"
#include "text/Validators.h"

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

// Fewest bytes of a remark: five Chinese characters.
constexpr std::size_t kShortestRemark = 10;

} // namespace

bool isValidConstructionYear(const std::string& trimmedYear)
{
    auto year = text::parseWholeNumber(trimmedYear);
    return year && *year >= 1900 && *year <= 2099;
}

CheckResult checkWarehouseFields(const WarehouseFields& f)
{
    const std::string cfbm = text::trimmed(f.cfbm);
    const std::string jsnd = text::trimmed(f.jsnd);
    const std::string remark = text::trimmed(f.remark);
    const std::string jd = text::trimmed(f.jd);
    const std::string wd = text::trimmed(f.wd);
    const bool noPhoto = text::trimmed(f.photoName).empty();
    const bool photo = !f.photoName.empty();
    const bool shortRemark = text::gbkByteLength(f.remark) < kShortestRemark;

    if (text::trimmed(f.cfmc).empty())
        return info("请输入仓房名称", "CFMC");
    if (cfbm.empty())
        return info("请输入仓房编号", "CFBM");
    if (characterCount(cfbm) != 3)
        return warn("仓房编号长度应为3位", "CFBM");
    if (cfbm == "000")
        return warn("仓房编号无效，仓房编号从001开始！", "CFBM");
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
    if (noPhoto && remark.empty())
        return info("仓房照片未上传，请在备注栏中填写理由！", "REMARK");
    if (photo && remark.empty() && (jd.empty() || wd.empty()))
        return info("仓房照片中不含经纬度信息，请在备注栏中填写理由！", "REMARK");
    if (noPhoto && shortRemark)
        return info("备注信息长度5-20个汉字！", "REMARK");
    if (photo && shortRemark && jd.empty() && wd.empty())
        return info("备注信息长度5-20个汉字！", "REMARK");
    if (!jd.empty() && !text::IsSixDecimals(jd))
        return info("请输入正确的经度，小数点后保留6位！", "JD");
    if (!wd.empty() && !text::IsSixDecimals(wd))
        return info("请输入正确的纬度，小数点后保留6位！", "WD");
    return std::nullopt;
}

} // namespace veltora::records
