/*
 * Holds the checks that warehouse and tank editors share: a construction year range and an ordered
 * series of photo, remark and position checks. In that series each failure goes into `out`, and
 * when add returns true the series ends, so the order decides which single failure a first-failure
 * caller gets.
 */
#include "records/DepotChildChecks.h"
#include "text/Gbk.h"
#include "text/Numbers.h"
#include "text/Trim.h"
#include "text/Validators.h"

namespace veltora::records {

namespace {

FieldFailure info(const std::string& message, const char* field)
{
    return {message, kInputErrorTitle, MessageIcon::Information, field};
}

// Fewest bytes of a remark: five Chinese characters.
constexpr std::size_t kShortestRemark = 10;

} // namespace

bool isValidConstructionYear(const std::string& trimmedYear)
{
    auto year = text::parseWholeNumber(trimmedYear);
    // The parsed year must lie in 1900 to 2099 inclusive: 1900 and 2099 pass, 1899 and 2100 fail,
    // and text that does not parse fails.
    return year && *year >= 1900 && *year <= 2099;
}

void checkPhotoRemarkAndPosition(const char* noun, const std::string& photoName, const std::string& remark,
                                 const std::string& jd, const std::string& wd, FieldFailures& out)
{
    const std::string reason = text::trimmed(remark);
    const std::string longitude = text::trimmed(jd);
    const std::string latitude = text::trimmed(wd);
    const bool noPhoto = text::trimmed(photoName).empty();
    const bool photo = !photoName.empty();
    // Measured on the remark as passed, not trimmed, in GBK bytes: four Chinese characters give 8
    // bytes, under 10, so the remark counts as short.
    const bool shortRemark = text::gbkHeldByteLength(remark) < kShortestRemark;

    if (noPhoto && reason.empty() && out.add(info(std::string(noun) + "照片未上传，请在备注栏中填写理由！", "REMARK")))
        return;
    if (photo && reason.empty() && (longitude.empty() || latitude.empty()) &&
        out.add(info(std::string(noun) + "照片中不含经纬度信息，请在备注栏中填写理由！", "REMARK")))
        return;
    if (noPhoto && shortRemark && out.add(info("备注信息长度5-20个汉字！", "REMARK")))
        return;
    if (photo && shortRemark && longitude.empty() && latitude.empty() && out.add(info("备注信息长度5-20个汉字！", "REMARK")))
        return;
    if (!longitude.empty() && !text::IsSixDecimals(longitude) && out.add(info("请输入正确的经度，小数点后保留6位！", "JD")))
        return;
    if (!latitude.empty() && !text::IsSixDecimals(latitude))
        out.add(info("请输入正确的纬度，小数点后保留6位！", "WD"));
}

} // namespace veltora::records
