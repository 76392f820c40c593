/*
 * Runs two fixed sequences of checks on an Enterprise: field checks reported as input errors with
 * an information icon, and writing checks reported with the operation title and a warning icon.
 * Each failure names the control to focus, and a true result from out.add ends the sequence. The
 * single-result overloads run a sequence into a local FieldFailures and return its first failure.
 */
#include "records/EnterpriseChecks.h"
#include "records/CharacterCount.h"
#include "text/Validators.h"
#include "text/Numbers.h"

#include <algorithm>

namespace veltora::records {

namespace {

FieldFailure inputError(const char* message, const char* field)
{
    return {message, kInputErrorTitle, MessageIcon::Information, field};
}

FieldFailure writingError(const char* message, const char* field)
{
    return {message, kOperationTitle, MessageIcon::Warning, field};
}

} // namespace

void checkEnterpriseFields(const Enterprise& e, FieldFailures& out)
{
    if (e.qymc.empty() && out.add(inputError("请输入企业名称", "Edit6")))
        return;
    if (e.qyzzjgdm.empty() && out.add(inputError("请输入正确的组织机构代码", "Edit5")))
        return;
    if (e.yzbm.empty() && out.add(inputError("请输入邮政编码", "Edit9")))
        return;
    // Both the label and its code must be set, so a label with no code still fails here.
    if ((e.qyxzmc.empty() || e.qyxzbh.empty()) && out.add(inputError("请输入企业性质 ", "ComboBox1")))
        return;
    if ((e.jyywlxmc.empty() || e.jyywlxbh.empty()) && out.add(inputError("请输入经营范围", "ComboBox2")))
        return;
    if (e.sheng.empty() && out.add(inputError("请输入企业所在省   ", "ComboBox01")))
        return;
    if (e.shi.empty() && out.add(inputError("请输入企业所在市   ", "ComboBox02")))
        return;
    if (e.xian.empty() && out.add(inputError("请输入企业所在县   ", "ComboBox03")))
        return;
    // At least one of the three function flags must be set; no single control is named to focus.
    if (!e.gnsx_wljd && !e.gnsx_zxlk && !e.gnsx_qt && out.add(inputError("请您选择功能定位", "")))
        return;
    if (e.xxdz.empty() && out.add(inputError("请输入详细地址", "Edit7")))
        return;
    if (e.fddbr.empty() && out.add(inputError("请输入法人代表  ", "Edit2")))
        return;
    if (e.tbr.empty() && out.add(inputError("请输入填表人", "Edit13")))
        return;
    if (e.shr.empty() && out.add(inputError("请输入审核人", "Edit14")))
        return;
    // Parsed once up front so the count-versus-total comparisons below reuse the same values.
    const auto cyry = text::parseWholeNumberNoLeadingZeros(e.cyry);
    const auto bgy = text::parseWholeNumberNoLeadingZeros(e.bgy);
    const auto czlybgy = text::parseWholeNumberNoLeadingZeros(e.czlybgy);
    const auto jhyy = text::parseWholeNumberNoLeadingZeros(e.jhyy);
    const auto czlyzljyy = text::parseWholeNumberNoLeadingZeros(e.czlyzljyy);
    if (!cyry && out.add(inputError("请输入正确的从业人员数", "Edit15")))
        return;
    if (!bgy && out.add(inputError("请输入正确的粮油保管员人数", "Edit16")))
        return;
    if (!czlybgy && out.add(inputError("请输入正确的持证粮油保管员人数", "Edit17")))
        return;
    if (!jhyy && out.add(inputError("请输入正确的粮油质量检验员人数", "Edit18")))
        return;
    if (!czlyzljyy && out.add(inputError("请输入正确的持证质量检验员人数", "Edit19")))
        return;
    // The branch list is enabled only once a company is chosen.
    if (e.lsgx == "中央企业" && e.yqmc != "其他央企" && e.fgs.empty() &&
        out.add(inputError("请选择分公司", e.yqmc.empty() ? "ComboBox3" : "ComboBox4")))
        return;
    // Compared only when both counts are numbers (when one is not, its failure came above).
    if (czlybgy && bgy && *czlybgy > *bgy &&
        out.add(inputError("持证粮油保管员人数 不能大于粮油保管员人数", "Edit17")))
        return;
    // Example: czlyzljyy "5" with jhyy "3" fails and focuses Edit19; equal counts pass.
    if (czlyzljyy && jhyy && *czlyzljyy > *jhyy &&
        out.add(inputError("持证粮油质量检验员人数 不能大于粮油质量检验员人数", "Edit19")))
        return;
    // The email is optional; only a typed one is checked.
    if (!e.qyyx.empty() && !text::IsEmail(e.qyyx))
        out.add(inputError("请输入正确的邮箱地址", "Edit8"));
}

void checkEnterpriseForWriting(const Enterprise& e, FieldFailures& out)
{
    // Only the label columns (qyxzmc, jyywlxmc) are required here, not their codes; the first
    // empty field ends the checks, each with the same message.
    const std::pair<const std::string*, const char*> required[] = {
        {&e.qymc, "Edit6"},      {&e.qyzzjgdm, "Edit5"}, {&e.yzbm, "Edit9"},  {&e.qyxzmc, "ComboBox1"},
        {&e.jyywlxmc, "ComboBox2"}, {&e.sheng, "ComboBox01"}, {&e.shi, "ComboBox02"}, {&e.xian, "ComboBox03"},
        {&e.xxdz, "Edit7"},      {&e.fddbr, "Edit2"},    {&e.tbr, "Edit13"},  {&e.shr, "Edit14"},
    };
    for (auto [text, field] : required)
        if (text->empty() && out.add(writingError("请将信息填写完整！", field)))
            return;
    // Example: an eight-character code fails here, before the lowercase test below runs.
    if (characterCount(e.qyzzjgdm) != 9 && out.add(writingError("单位组织机构代码长度应为九位！", "Edit5")))
        return;
    // "41010075x" and "41010075X" would be two enterprises.
    if (std::any_of(e.qyzzjgdm.begin(), e.qyzzjgdm.end(), [](char c) { return c >= 'a' && c <= 'z'; }) &&
        out.add(writingError("组织机构代码中的字母（如校验码X）应为大写！", "Edit5")))
        return;
    // A region code whose characterCount is not six is reported on the county box.
    if (characterCount(e.xzqhdm) != 6 && out.add(writingError("省市县填写有误！", "ComboBox03")))
        return;
    // Checked by byte length and digits: "45000" and "45000A" fail, "450001" passes.
    if (e.yzbm.size() != 6 || !text::IsDigitsOnly(e.yzbm))
        out.add(writingError("邮政编码填写有误！", "Edit9"));
}

CheckResult checkEnterpriseFields(const Enterprise& e)
{
    // Only the first collected failure is returned; whether the sequence stops at it is up to add.
    FieldFailures first;
    checkEnterpriseFields(e, first);
    return first.first();
}

CheckResult checkEnterpriseForWriting(const Enterprise& e)
{
    FieldFailures first;
    checkEnterpriseForWriting(e, first);
    return first.first();
}

} // namespace veltora::records
