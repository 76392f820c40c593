#include "records/EnterpriseChecks.h"
#include "records/CharacterCount.h"
#include "text/Validators.h"
#include "text/Numbers.h"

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

CheckResult checkEnterpriseFields(const Enterprise& e)
{
    if (e.qymc.empty())
        return inputError("请输入企业名称", "Edit6");
    if (e.qyzzjgdm.empty())
        return inputError("请输入正确的组织机构代码", "Edit5");
    if (e.yzbm.empty())
        return inputError("请输入邮政编码", "Edit9");
    if (e.qyxzmc.empty() || e.qyxzbh.empty())
        return inputError("请输入企业性质 ", "ComboBox1");
    if (e.jyywlxmc.empty() || e.jyywlxbh.empty())
        return inputError("请输入经营范围", "ComboBox2");
    if (e.sheng.empty())
        return inputError("请输入企业所在省   ", "ComboBox01");
    if (e.shi.empty())
        return inputError("请输入企业所在市   ", "ComboBox02");
    if (e.xian.empty())
        return inputError("请输入企业所在县   ", "ComboBox03");
    if (!e.gnsx_wljd && !e.gnsx_zxlk && !e.gnsx_qt)
        return inputError("请您选择功能定位", "");
    if (e.xxdz.empty())
        return inputError("请输入详细地址", "Edit7");
    if (e.fddbr.empty())
        return inputError("请输入法人代表  ", "Edit2");
    if (e.tbr.empty())
        return inputError("请输入填表人", "Edit13");
    if (e.shr.empty())
        return inputError("请输入审核人", "Edit14");
    const auto cyry = text::parseWholeNumberNoLeadingZeros(e.cyry);
    const auto bgy = text::parseWholeNumberNoLeadingZeros(e.bgy);
    const auto czlybgy = text::parseWholeNumberNoLeadingZeros(e.czlybgy);
    const auto jhyy = text::parseWholeNumberNoLeadingZeros(e.jhyy);
    const auto czlyzljyy = text::parseWholeNumberNoLeadingZeros(e.czlyzljyy);
    if (!cyry)
        return inputError("请输入正确的从业人员数", "Edit15");
    if (!bgy)
        return inputError("请输入正确的粮油保管员人数", "Edit16");
    if (!czlybgy)
        return inputError("请输入正确的持证粮油保管员人数", "Edit17");
    if (!jhyy)
        return inputError("请输入正确的粮油质量检验员人数", "Edit18");
    if (!czlyzljyy)
        return inputError("请输入正确的持证质量检验员人数", "Edit19");
    if (e.lsgx == "中央企业" && e.yqmc != "其他央企" && e.fgs.empty())
        // The branch list is enabled only once a company is chosen.
        return inputError("请选择分公司", e.yqmc.empty() ? "ComboBox3" : "ComboBox4");
    if (*czlybgy > *bgy)
        return inputError("持证粮油保管员人数 不能大于粮油保管员人数", "Edit17");
    if (*czlyzljyy > *jhyy)
        return inputError("持证粮油质量检验员人数 不能大于粮油质量检验员人数", "Edit19");
    if (!e.qyyx.empty() && !text::IsEmail(e.qyyx))
        return inputError("请输入正确的邮箱地址", "Edit8");
    return std::nullopt;
}

CheckResult checkEnterpriseForWriting(const Enterprise& e)
{
    const std::pair<const std::string*, const char*> required[] = {
        {&e.qymc, "Edit6"},      {&e.qyzzjgdm, "Edit5"}, {&e.yzbm, "Edit9"},  {&e.qyxzmc, "ComboBox1"},
        {&e.jyywlxmc, "ComboBox2"}, {&e.sheng, "ComboBox01"}, {&e.shi, "ComboBox02"}, {&e.xian, "ComboBox03"},
        {&e.xxdz, "Edit7"},      {&e.fddbr, "Edit2"},    {&e.tbr, "Edit13"},  {&e.shr, "Edit14"},
    };
    for (auto [text, field] : required)
        if (text->empty())
            return writingError("请将信息填写完整！", field);
    if (characterCount(e.qyzzjgdm) != 9)
        return writingError("单位组织机构代码长度应为九位！", "Edit5");
    if (characterCount(e.xzqhdm) != 6)
        return writingError("省市县填写有误！", "ComboBox03");
    if (e.yzbm.size() != 6 || !text::IsDigitsOnly(e.yzbm))
        return writingError("邮政编码填写有误！", "Edit9");
    return std::nullopt;
}

} // namespace veltora::records
