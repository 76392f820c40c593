/*
 * Maps a summary scope's level text and region code to the kind, region prefix and organisation
 * that decide a summary table's rows. scopeName builds on that mapping to name the scope for file
 * names.
 */
#include "reports/SummaryLevel.h"
#include "text/Trim.h"

namespace veltora::reports {

SummaryLevel summaryLevel(const shell::SummaryScope& scope)
{
    using K = SummaryLevel::Kind;
    const std::string& level = scope.hzjb;
    const std::string& code = scope.hzxzqh;
    if (level == "国家汇总")
        return {K::National, {}, {}};
    if (level == "省级汇总") {
        std::string organisation;
        // Only provinces 230000 and 650000 get an organisation, kStateFarms and kCorps
        // respectively; every other province leaves it empty.
        if (code == "230000")
            organisation = kStateFarms;
        else if (code == "650000")
            organisation = kCorps;
        // A provincial code such as 650000 keeps two characters, 65; a city keeps four and a
        // county all six.
        return {K::Provincial, code.substr(0, 2), organisation};
    }
    if (level == "地级汇总")
        return {K::City, code.substr(0, 4), {}};
    if (level == "县级汇总")
        return {K::County, code, {}};
    if (level == kCorps || level == kStateFarms)
        return {K::Organisation, {}, level};
    // Any other level text, empty included, gives Kind::None.
    return {};
}

std::string scopeName(const shell::SummaryScope& scope)
{
    // Only the level is trimmed before matching; the names are joined as stored.
    shell::SummaryScope trimmed = scope;
    trimmed.hzjb = text::trimmed(scope.hzjb);
    const SummaryLevel level = summaryLevel(trimmed);
    switch (level.kind) {
    case SummaryLevel::Kind::None:
        return {};
    case SummaryLevel::Kind::National:
        return "全国";
    case SummaryLevel::Kind::Organisation:
        return level.organisation;
    default:
        return scope.sheng + scope.shi + scope.xian;
    }
}

} // namespace veltora::reports
