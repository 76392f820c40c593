/*
 * Runs the tank editor's two check stages. checkTankFields tests the typed fields in a fixed
 * order, each with a focus control, and then the shared photo, remark and position checks.
 * checkTankCompleteness tests that the key texts are present and have the right lengths. The
 * CheckResult overloads pass a first-only FieldFailures and return its first entry.
 */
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

void checkTankFields(const TankFields& f, FieldFailures& out)
{
    const std::string ygbm = text::trimmed(f.ygbm);

    // Each check returns only when add says to stop, so under Keep::EachField every check still
    // runs.
    if (text::trimmed(f.ygmc).empty() && out.add(info("请输入油罐名称", "YGYSBM")))
        return;
    if (ygbm.empty() && out.add(info("请输入油罐编号", "YGBM")))
        return;
    // The number "000" is refused; it is compared after trimming.
    if (ygbm == "000" && out.add(info("油罐编号无效，油罐编号从001开始", "YGBM")))
        return;
    if (text::trimmed(f.jsnd).empty() && out.add(info("请输入建设年份", "JSND")))
        return;
    if (f.yggg.label.empty() && out.add(info("请输入油罐规格", "YGGG")))
        return;
    if (text::trimmed(f.shjgr).empty() && out.add(info("请输入实际罐容", "SHJGR")))
        return;
    if (f.ygzt.label.empty() && out.add(info("请输入油罐状态", "YGZT")))
        return;
    if (f.syqk.label.empty() && out.add(info("请输入使用情况 ", "SYQK")))
        return;
    checkPhotoRemarkAndPosition("油罐", f.photoName, f.remark, f.jd, f.wd, out);
    // The shared checks may already have added a stopping failure, so stopped() is asked before
    // the last check.
    if (!out.stopped() && f.zyyw.label.empty())
        out.add(info("请输入主要业务 ", "ZYYW"));
}

void checkTankCompleteness(const TankFields& f, FieldFailures& out)
{
    const std::string jsnd = text::trimmed(f.jsnd);
    for (const auto* t : {&f.qyzzjgdm, &f.kdbm, &f.ygbm, &f.ygmc, &f.yggg.label, &f.jsnd, &f.shjgr, &f.syqk.label,
                          &f.ygzt.label})
        if (text::trimmed(*t).empty() && out.add(warn("请将信息填写完整！")))
            return;
    if (characterCount(text::trimmed(f.qyzzjgdm)) != 9 && out.add(warn("组织机构代码长度应为9位！")))
        return;
    if (characterCount(text::trimmed(f.kdbm)) != 3 && out.add(warn("库区编号长度应为3位！")))
        return;
    if (characterCount(text::trimmed(f.ygbm)) != 3 && out.add(warn("油管编号长度应为3位！")))
        return;
    if (characterCount(jsnd) != 4 && out.add(warn("建筑年份长度应为4位！")))
        return;
    // Under Keep::EachField this check runs even when the length check has failed, because add
    // then returns false.
    if (!isValidConstructionYear(jsnd))
        out.add(warn("建筑年份无效！"));
}

CheckResult checkTankFields(const TankFields& f)
{
    FieldFailures first;
    checkTankFields(f, first);
    return first.first();
}

CheckResult checkTankCompleteness(const TankFields& f)
{
    FieldFailures first;
    checkTankCompleteness(f, first);
    return first.first();
}

} // namespace veltora::records
