/*
 * Turns a summary scope, the enterprise edition or a chosen region into the MapScope that
 * loadMapPoints reads: a region-code prefix, an optional organisation filter and a caption.
 */
#include "geo/MapScope.h"

#include "shell/Scope.h"

namespace veltora::geo {

namespace {

// The part of a six-digit code that names a region at a level.
std::string prefixAt(const std::string& code, int depth) {
    // Depth 1 keeps two digits and depth 2 keeps four; any other depth keeps six, and a shorter
    // code is kept whole.
    const std::size_t length = depth == 1 ? 2 : depth == 2 ? 4 : 6;
    return code.substr(0, std::min(length, code.size()));
}

} // namespace

MapScope mapScopeOf(const shell::SummaryScope& scope) {
    // Both organisations get their province's prefix, with their own name as filter and caption.
    if (scope.hzjb == shell::kXinjiangCorps)
        return {"65", scope.hzjb, scope.hzjb};
    if (scope.hzjb == shell::kHeilongjiangFarms)
        return {"23", scope.hzjb, scope.hzjb};
    const int depth = shell::regionDepth(scope.hzjb);
    if (depth == 0 || scope.hzxzqh.empty())
        return {"", "", "全国"};
    return {prefixAt(scope.hzxzqh, depth), "", scope.sheng + scope.shi + scope.xian};
}

MapScope ownDepotsScope() {
    return {"", "", "本企业", true};
}

MapScope regionScope(const std::string& regionCode, const std::string& name, const MapScope& within) {
    std::string prefix = regionCode;
    // Trailing "00" pairs are dropped down to two digits: "410100" becomes "4101" and "410000"
    // becomes "41".
    while (prefix.size() > 2 && prefix.ends_with("00"))
        prefix.resize(prefix.size() - 2);
    return {prefix, within.organisation, name};
}

} // namespace veltora::geo
