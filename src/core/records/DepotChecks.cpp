/*
 * Checks a depot editor's entry in two passes. The field check covers form, indicator logic,
 * images and the remark; the writing check covers required columns and code lengths. Each test in
 * turn builds a FieldFailure with message, title, icon and field name, and the pass returns as
 * soon as out.add returns true. The one-argument forms collect into a fresh list and return its
 * first.
 */
#include "records/DepotChecks.h"
#include "records/CharacterCount.h"
#include "text/Gbk.h"
#include "text/Numbers.h"
#include "text/Validators.h"


namespace veltora::records {

namespace {

// Field-check refusals carry the input-error title and information icon; writing refusals carry
// the operation title and warning icon.
FieldFailure inputError(const char* message, const char* field)
{
    return {message, kInputErrorTitle, MessageIcon::Information, field};
}

FieldFailure writingError(const char* message, const char* field)
{
    return {message, kOperationTitle, MessageIcon::Warning, field};
}

std::string indicator(const Depot& d, const char* column)
{
    auto it = d.indicators.find(column);
    return it == d.indicators.end() ? std::string() : it->second;
}

// A typed measure as a number; the empty text counts 0.
double measure(const Depot& d, const char* column)
{
    // A missing, empty or non-numeric indicator counts 0 through value_or.
    return text::parseDecimal(indicator(d, column)).value_or(0.0);
}

bool partsMatchTotal(const Depot& d, const char* total, std::initializer_list<const char*> parts)
{
    double sum = 0;
    for (const char* p : parts)
        sum += measure(d, p);
    // Passes only on an exact match: parts 10, 20, empty, empty against a total of 30 pass;
    // against 31 or 29 they fail.
    return sum == measure(d, total);
}

} // namespace

void checkDepotFields(const DepotEntry& entry, FieldFailures& out)
{
    const Depot& d = entry.depot;
    if (d.kdmc.empty() && out.add(inputError("请输入库区名称", "Edit6")))
        return;
    if ((d.kdbm.size() != 3 || !text::IsDigitsOnly(d.kdbm)) && out.add(inputError("请输入3位库区编码", "Edit1")))
        return;
    // "000" passes the three-digit test, so it needs its own refusal.
    if (d.kdbm == "000" && out.add(inputError("库区编码请从001开始", "Edit1")))
        return;
    if ((d.yzbm.size() != 6 || !text::IsDigitsOnly(d.yzbm)) && out.add(inputError("请输入正确的邮政编码", "Edit9")))
        return;
    if (d.sheng.empty() && out.add(inputError("请输入企业所在省   ", "ComboBox01")))
        return;
    if (d.shi.empty() && out.add(inputError("请输入企业所在市   ", "ComboBox02")))
        return;
    if (d.xian.empty() && out.add(inputError("请输入企业所在县   ", "ComboBox03")))
        return;
    // An empty coordinate passes; any other needs four decimals.
    if (!d.qyjd.empty() && !text::IsFourDecimals(d.qyjd) && out.add(inputError("请输入正确的经度，小数点后保留4位！", "Edit10")))
        return;
    if (!d.qywd.empty() && !text::IsFourDecimals(d.qywd) && out.add(inputError("请输入正确的纬度，小数点后保留4位！", "Edit11")))
        return;
    if (d.xxdz.empty() && out.add(inputError("请输入详细地址", "Edit7")))
        return;

    // nullopt when the text is not an accepted whole number; the comparisons with capacity below
    // then skip.
    const auto dryers = text::parseWholeNumberNoLeadingZeros(indicator(d, "hgsbsl"));
    if (!dryers && out.add(inputError("请输入正确的烘干机数量", "MaskEdit18")))
        return;
    if (indicator(d, "hgnl").empty() && out.add(inputError("请输入正确的烘干能力", "MaskEdit20")))
        return;
    // Weighed against each other only when the count is a number.
    const double drying = measure(d, "hgnl");
    // e.g. 0 dryers with capacity 5 is refused on the count field; 2 dryers with an empty capacity
    // (0) is refused on the capacity field.
    if (dryers && *dryers == 0 && drying > 0 && out.add(inputError("有烘干能力而无烘干设备？请重新填写！", "MaskEdit18")))
        return;
    if (dryers && *dryers > 0 && drying == 0 && out.add(inputError("有烘干设备而无烘干能力？请重新填写！", "MaskEdit20")))
        return;

    const auto siding = text::parseWholeNumberNoLeadingZeros(indicator(d, "tlzyx"));
    if (!siding && out.add(inputError("请输入正确的铁路专用线长度", "MaskEdit2")))
        return;
    if (indicator(d, "yxcd").empty() && out.add(inputError("请输入正确的铁路专用线有效长度", "MaskEdit5")))
        return;
    const double effective = measure(d, "yxcd");
    // e.g. a siding of 100 with 120 effective fails, as do 0 with 5 and 100 with 0; 0 with 0
    // passes.
    if (siding && ((*siding == 0 && effective > 0) || (*siding > 0 && effective == 0) || *siding < effective) &&
        out.add(inputError("铁路专用线与其中有效长度数值逻辑错误，请重新填写", "MaskEdit2")))
        return;

    if (!partsMatchTotal(d, "jsnl", {"js_tl", "js_gl", "js_sl", "js_qt"}) &&
        out.add(inputError("接受能力_铁路+接受能力_公路+接受能力_水路+接受能力_其他 不能大于接受能力数", "MaskEdit36")))
        return;
    if (!partsMatchTotal(d, "fsnl", {"fs_tl", "fs_gl", "fs_sl", "fs_qt"}) &&
        out.add(inputError("发放能力_铁路+发放能力_公路+发放能力_水路+发放能力_其他 不能大于发放能力数", "MaskEdit13")))
        return;

    const bool photo = !entry.photoName.empty();
    const bool noPosition = d.qyjd.empty() && d.qywd.empty();
    // GBK holds a Chinese character in two bytes, so under 10 bytes is under five such characters.
    const bool shortRemark = text::gbkHeldByteLength(d.remark) < 10;
    // The sketch is always required. Without a photo, the remark must be at least 10 bytes. With a
    // photo but neither coordinate, it must also be at least 10 bytes. With a photo and any
    // coordinate, no remark is needed.
    if (entry.sketchName.empty() && out.add(inputError("请上传库区平面示意图！", "Edit3")))
        return;
    if (!photo && d.remark.empty() && out.add(inputError("主要入口照片未上传，请在备注栏中填写理由！", "Edit3")))
        return;
    if (photo && d.remark.empty() && noPosition && out.add(inputError("主要入口照片不含经纬度信息，请在备注栏中填写理由！", "Edit3")))
        return;
    if (!photo && shortRemark && out.add(inputError("备注信息长度5-20个汉字！", "Edit3")))
        return;
    if (photo && noPosition && shortRemark)
        out.add(inputError("备注信息长度5-20个汉字！", "Edit3"));
}

void checkDepotForWriting(const Depot& d, FieldFailures& out)
{
    // The order here sets which empty field is reported first.
    const std::pair<const std::string*, const char*> required[] = {
        {&d.kdmc, "Edit6"},       {&d.qyzzjgdm, "Edit5"},   {&d.yzbm, "Edit9"},       {&d.kdbm, "Edit1"},
        {&d.sheng, "ComboBox01"}, {&d.shi, "ComboBox02"},   {&d.xian, "ComboBox03"},  {&d.xxdz, "Edit7"},
    };
    for (auto [text, field] : required)
        if (text->empty() && out.add(writingError("请将信息填写完整！", field)))
            return;
    if (characterCount(d.qyzzjgdm) != 9 && out.add(writingError("单位组织机构代码长度应为九位！", "Edit5")))
        return;
    // The last test, so its add result needs no return.
    if (characterCount(d.xzqhdm) != 6)
        out.add(writingError("省市县填写有误！", "ComboBox03"));
}

CheckResult checkDepotFields(const DepotEntry& entry)
{
    FieldFailures first;
    checkDepotFields(entry, first);
    return first.first();
}

CheckResult checkDepotForWriting(const Depot& d)
{
    FieldFailures first;
    checkDepotForWriting(d, first);
    return first.first();
}

} // namespace veltora::records
