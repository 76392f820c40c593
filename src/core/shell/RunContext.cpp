/*
 * Builds the main window caption and the summary table caption from a stored summary scope.
 */
#include "shell/RunContext.h"
#include "text/Trim.h"

namespace veltora::shell {

std::string mainWindowCaption(const SummaryScope& scope)
{
    std::string caption = "Veltora[" + scope.hzjb;
    // A region code of only blanks counts as unset, so the caption is then just the bracketed
    // level.
    if (!text::trimmed(scope.hzxzqh).empty())
        caption += "-" + scope.sheng + " " + scope.shi + " " + scope.xian;
    return caption + "]";
}

std::string summaryUnitCaption(const SummaryScope& scope)
{
    const std::string level = text::trimmed(scope.hzjb);
    if (level == "国家汇总")
        return "汇总单位：Ostrel";
    if (level == "新疆生产建设兵团" || level == "黑龙江省农垦总局")
        return "汇总单位：" + level;
    // Every other level falls through to the three region names, whether or not they are blank.
    return "汇总单位：" + scope.sheng + " " + scope.shi + " " + scope.xian;
}

} // namespace veltora::shell
